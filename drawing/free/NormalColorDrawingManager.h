// The free drawing scene's manager: the shared drawing-scene steps with the
// free drawing choices (see DrawingSceneConfig's defaults).
#pragma once

#include "drawing/common/DrawingSceneManager.h"

namespace kivvo {

class NormalColorDrawingManager : public DrawingSceneManager {
public:
    NormalColorDrawingManager();

protected:
    // The free drawing page popup.
    void ShowPagePopup() override;
};

}  // namespace kivvo
