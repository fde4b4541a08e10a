// The free drawing scene's manager.
#include "drawing/free/NormalColorDrawingManager.h"

#include "core/AudioClipName.h"
#include "drawing/free/NormalDrawingSelection.h"

namespace kivvo {

// Config already holds the free drawing defaults here, so just the music and the page index are
// filled in.
NormalColorDrawingManager::NormalColorDrawingManager() {
    Config.BackgroundMusic = std::string(AudioClipName::NormalDrawingBG);
    Config.PageIndex = BlankPageIndex::FreeDrawing();
}

// Does nothing while no popup instance exists.
void NormalColorDrawingManager::ShowPagePopup() {
    if (NormalDrawingSelection* popup = NormalDrawingSelection::Instance()) popup->Show();
}

}  // namespace kivvo
