// Shows a CPU Image in the world: a streaming texture fed each frame with the
// part of the image marked dirty (nothing is uploaded while nothing changed).
// The image is centred on the object at `unitsPerPixel` world units per pixel.
#pragma once

#include <functional>
#include <memory>

#include "engine/image/Image.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"

namespace kivvo {

class ImageRenderer : public Renderable {
public:
    // The image to show (asked every frame; null or empty shows nothing). The
    // renderer takes the image's dirty mark when it uploads.
    std::function<Image*()> source;
    Color color = Color::White();
    float unitsPerPixel = 1;

    // Uploads what changed since the last frame (called by Render; tests may
    // call it without a renderer).
    void Upload();
    void Render(const RenderContext& ctx) override;
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }

private:
    std::shared_ptr<Texture> m_Texture;
    uint64_t m_Generation = 0;  // renderer the texture's pixels were sent to
};

}  // namespace kivvo
