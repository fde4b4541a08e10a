// BloomEffect: makes the bright parts of a picture glow, by down-sampling the
// bright parts, blurring them up again and adding them to the picture as light.
//
// The engine of the game draws on the CPU, so the effect works on a CPU
// picture (the neon canvas) rather than a camera's frame: each frame it takes
// the picture's dirty rectangle and recomputes only the pixels of its glowing
// copy that the change can reach. An idle picture costs nothing. Every level
// picture is a temporary taken and released within the frame.
//
// Use on a drawing scene's canvas display:
//   BloomEffect* bloom = BloomEffect::AddTo(*display);   // display: ImageRenderer
//   bloom->threshold = 0.5f; bloom->intensity = 1.5f;
// The display then shows the glowing copy; disabling the effect shows the
// plain picture again.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/Constants.h"
#include "engine/image/Image.h"
#include "engine/object/Component.h"
#include "painting/bloom/BloomPasses.h"

namespace kivvo {

class ImageRenderer;

class BloomEffect : public Component {
public:
    // Pass numbers of the bloom shader.
    static constexpr int BoxDownPrefilterPass = BloomShader::BoxDownPrefilter;
    static constexpr int BoxDownPass = BloomShader::BoxDown;
    static constexpr int BoxUpPass = BloomShader::BoxUp;
    static constexpr int ApplyBloomPass = BloomShader::ApplyBloom;
    static constexpr int DebugBloomPass = BloomShader::DebugBloom;
    static constexpr int TEXTURE_SLOTS = 16;

    // The shader with the five passes (set in the scene).
    const BloomShader* bloomShader = &BloomShader::Standard();
    // Strength of the added glow, in gamma space (0..64 after conversion).
    float intensity = 1;
    // Down-sampling steps, the first included (1..16).
    int iterations = 4;
    // Brightness (0..1 of a byte's full scale) from which pixels glow.
    float threshold = 1;
    // Softness of the threshold, 0 (hard) to 1: the soft knee.
    float softThreshold = 0.5f;
    // Shows only the glow.
    bool debug = false;
    // The threads a frame's big passes are split over; null: the process's
    // shared pool (RowWorkers::Shared). The result is the same either way.
    simd::RowWorkers* workers = nullptr;
    // The temporary level pictures of the frame being drawn; all empty between frames.
    std::array<BloomTexture*, TEXTURE_SLOTS> textures{};

    // The picture to glow, asked every frame (null or empty: nothing happens).
    // The effect takes the picture's dirty mark.
    std::function<Image*()> source;

    // Puts a bloom on the display's object, between the picture the display
    // showed and the screen: the display shows Destination() from now on (the
    // plain picture while the effect is disabled). Null without an object.
    static BloomEffect* AddTo(ImageRenderer& display);

    // The glowing copy of the source, kept from frame to frame.
    Image& Destination() { return m_Destination; }

    // One frame of the effect: glows `source` into `destination`. Only pixels
    // the change `changed` (source pixels) can reach are rewritten, so
    // `destination` must hold this effect's result for the source as it was
    // before the change, with the same settings; a destination of another size
    // is remade whole. Answers the rectangle of `destination` rewritten.
    PixelRect OnRenderImage(const Image& source, Image& destination, PixelRect changed);
    // The whole picture.
    void OnRenderImage(const Image& source, Image& destination) {
        OnRenderImage(source, destination, {0, 0, source.width(), source.height()});
    }

    // The material, made from bloomShader on the first frame (null before).
    const BloomMaterial* material() const { return m_Bloom.get(); }

    // What the last frame did (for tests and the benchmark).
    struct FrameStats {
        int levels = 0;                                 // level pictures made
        std::array<Int2, TEXTURE_SLOTS> levelSize{};   // their grids
        std::array<PixelRect, TEXTURE_SLOTS> levelRect{};  // the part of each computed
        std::array<int, BloomShader::PassCount> draws{};   // draws per pass number
        PixelRect updated;                              // destination pixels rewritten
    };
    const FrameStats& LastFrame() const { return m_Stats; }
    // Temporaries taken and not yet released (0 between frames).
    int TemporariesInUse() const { return m_InUse; }

    // Gamma (sRGB curve) to linear space, as the intensity is converted.
    static float GammaToLinearSpace(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Settings {
        float intensity, threshold, softThreshold;
        int iterations;
        bool debug;
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const { return {intensity, threshold, softThreshold, iterations, debug}; }

    BloomTexture* GetTemporary(int width, int height, const PixelRect& rect);
    void ReleaseTemporary(BloomTexture* texture);

    std::unique_ptr<BloomMaterial> m_Bloom;
    std::vector<std::unique_ptr<BloomTexture>> m_Pool;  // every temporary made, kept for reuse
    std::vector<BloomTexture*> m_Free;                  // those released
    int m_InUse = 0;
    Image m_Destination;
    FrameStats m_Stats;
    // What m_Destination was made from: anything else needs a whole recompute.
    bool m_DestinationValid = false;
    Settings m_Made{};
    const Image* m_MadeFrom = nullptr;
};

// The neon board's glow. Its replays and their animated pictures glow the
// same; the board divides the knee by the screen's scale factor at start.
namespace NeonGlow {
constexpr float THRESHOLD = 0.25f;
constexpr float SOFT_KNEE = 0.5f;
constexpr float INTENSITY = 1.3f;
inline void ApplyTo(BloomEffect& bloom) {
    bloom.threshold = THRESHOLD;
    bloom.softThreshold = SOFT_KNEE;
    bloom.intensity = INTENSITY;
}
}  // namespace NeonGlow

}  // namespace kivvo
