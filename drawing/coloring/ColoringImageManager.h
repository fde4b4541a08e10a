// The colouring scene's manager: the shared drawing-scene steps with the
// colouring choices, and the rainbow brush painting with the picture's own
// rainbow image.
#pragma once

#include <vector>

#include "drawing/coloring/ColoringPages.h"
#include "drawing/common/DrawingSceneManager.h"

namespace kivvo {

class ColoringImageManager : public DrawingSceneManager {
public:
    ColoringImageManager();

    std::vector<ColoringImageData> m_ColoringImageData;
    RasterTexture m_RainbowTexture;

    // The rainbow image of GameDataContainer::CurrentColoringImageID; kept as it was when there is none.
    void SetupRainbowTexture();

protected:
    void ApplyBrush(BrushType brush) override;
    void ExtraStartStep() override { SetupRainbowTexture(); }
    void ShowPagePopup() override;
};

}  // namespace kivvo
