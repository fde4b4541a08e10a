// The neon drawing scene's manager: the shared drawing-scene steps with the
// neon choices. One neon brush in a choice of colours, or the eraser; each
// has its own size list and the two lists swap. The lines glow through the
// bloom on the page's display, its soft knee adapted to the screen scale at
// start. Pages go to the neon index.
#pragma once

#include <memory>

#include "drawing/common/DrawingSceneManager.h"

namespace kivvo {

class Brush;
class BloomEffect;

class NeonColorDrawingManager : public DrawingSceneManager {
public:
    // The line scale a colour brings back after the eraser, and the eraser's.
    static constexpr float NEON_DEFAULT_SCALE = 0.12f;
    static constexpr float ERASER_SCALE = 0.3f;
    // The size toggle switched on in a list when it is left: child 3 of the list's child 0.
    static constexpr int RESET_SIZE_INDEX = 3;

    NeonColorDrawingManager();

    // --- scene set-up ---
    Handle<SceneObject> m_ErasorSizeList;
    Handle<SceneObject> m_NeonColorSizeList;
    std::shared_ptr<kivvo::Brush> m_NeonBrush;
    // The bloom on the page's display (the scene's post-processing).
    Handle<BloomEffect> m_PostProcessVolume;

    // --- run-time state ---
    Handle<BloomEffect> m_Bloom;

protected:
    void ApplyBrush(BrushType brush) override;
    void ApplyColor() override;
    void ExtraStartStep() override;
    void ShowPagePopup() override;

private:
    // Switches on the fourth size toggle of a shown list.
    static void ResetSizeList(SceneObject* list);
};

}  // namespace kivvo
