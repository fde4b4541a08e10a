// The loading screen: reads the sound switches, switches adverts on, makes
// sure both page index files exist (an empty page list on first run), loads
// them into GameDataContainer, fills its bar and hands over to the home screen.
//
// Timeline on a fresh install: the bar grows by its full width per second
// (the factor is the time itself, so it is full after 1 s and stays full),
// the index files are written 0.5 s in, and the home screen is requested in
// the first frame after 2.5 s, whatever the index routines are doing.
#pragma once

#include <memory>
#include <string_view>

#include "core/PageIndexFile.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"

namespace kivvo {
namespace KivvoDrawingGame::LoadingScreen {

class LoadingScreen : public Component {
public:
    static constexpr float START_LOADING_TIME = 2.5f;
    static constexpr float MAX_LOADING_WIDTH = 1035;
    static constexpr std::string_view EMPTY_JSON_TEXT_DATA = PageIndexFile::EMPTY_JSON_TEXT_DATA;
    // Seconds between creating a missing index file and writing its first text.
    static constexpr float FIRST_WRITE_DELAY = 0.5f;

    // --- scene set-up ---
    Handle<RectTransform> m_LoadingImage;   // the bar; its width is animated, its height kept
    Handle<SceneObject> m_AdNetworkObject;  // switched on when the screen is created

protected:
    void Awake() override;
    void Start() override;

private:
    Routine ProgressBar();
    Routine LoadPageIndex(const PageIndexKind& kind, std::shared_ptr<BlankPageRootData>* target);
};

}  // namespace KivvoDrawingGame::LoadingScreen
using LoadingScreen = KivvoDrawingGame::LoadingScreen::LoadingScreen;
}  // namespace kivvo
