// GPU textures for the SDL renderer: loaded from PNG, made from CPU Images
// (streaming, updated by dirty rectangle), or render targets for cameras.
// A texture keeps what it needs to (re)create its SDL texture lazily, so it can
// be made before the renderer opens and survives a renderer being reopened.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/image/Image.h"

namespace kivvo {

enum class TextureKind { Static, Streaming, Target };

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads a PNG file; null with a log line when it is missing or undecodable.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Loads `relative` from the packaged assets folder (refused unless it is a
    // safe relative path). While a texture of that asset is alive, the same
    // one is handed out again (assets are read-only; static textures never change).
    static std::shared_ptr<Texture> LoadAsset(const std::string& relative);
    // Asset textures last asked for are kept after their last user lets go,
    // up to "render.keptAssetBytes" of pixels (64 MB; 0 keeps none), so a
    // scene opened again finds its art decoded. The renderer drops them when
    // it closes.
    static int64_t KeptAssetBudget();
    static size_t KeptAssetBytes();
    static void DropKeptAssets();
    // A static texture holding a copy of `image` (rows bottom-up, as Images are).
    static std::shared_ptr<Texture> FromImage(const Image& image);
    // A streaming texture of `width` × `height` for a CPU image that changes;
    // feed it with Update(). Sizes are clamped to 1..8192.
    static std::shared_ptr<Texture> CreateStreaming(int width, int height);
    // A render target (camera output). Sizes are clamped to 1..8192.
    static std::shared_ptr<Texture> CreateTarget(int width, int height);

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    TextureKind kind() const { return m_Kind; }
    const std::string& name() const { return m_Name; }

    // The SDL texture on the open renderer (created on first use), or null when
    // no renderer is open.
    SDL_Texture* sdl();

    // Streaming textures: uploads the part of `image` marked dirty and clears
    // its mark. The image must have the texture's size (otherwise nothing is
    // uploaded and false is answered). With no renderer open the region is
    // kept and uploaded when the texture is first drawn.
    bool Update(Image& image);
    // Uploads `region` of `image` (image coordinates, rows bottom-up).
    bool UploadRegion(const Image& image, const PixelRect& region);

    // The CPU copy of a static texture's pixels (empty for the other kinds).
    const Image& pixels() const { return m_Pixels; }

    // Pixels uploaded since start-up (a measure for tests and benchmarks).
    static uint64_t UploadedPixelCount();

private:
    Texture() = default;
    bool EnsureCreated();

    std::string m_Name;
    TextureKind m_Kind = TextureKind::Static;
    int m_Width = 0;
    int m_Height = 0;
    Image m_Pixels;           // static: the source pixels; streaming: pending upload
    PixelRect m_Pending;      // streaming: region still to upload once created
    SDL_Texture* m_Texture = nullptr;
    uint64_t m_RendererGeneration = 0;
};

}  // namespace kivvo
