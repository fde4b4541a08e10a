// The free drawing scene's manager.
#include "drawing/free/NormalColorDrawingManager.h"

#include "core/AudioClipName.h"

namespace kivvo {

NormalColorDrawingManager::NormalColorDrawingManager() {
    Config.BackgroundMusic = std::string(AudioClipName::NormalDrawingBG);
    Config.PageIndex = BlankPageIndex::FreeDrawing();
}

}  // namespace kivvo
