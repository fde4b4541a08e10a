// The page popup of the blank pages: the saved pages as tiles in a vertical
// scroll view, a new-page button and a close button. Choosing a tile or a
// new page opens it in the drawing scene behind a fade. One popup lives for
// the whole run (the first built wins and survives scene loads).
//
// BlankPageSelectionPopup holds the behaviour and is configured by kind
// (index, drawing scene, GameDataContainer fields, tile name); the free
// drawing popup NormalDrawingSelection is one configuration of it, and the
// neon drawing popup is meant to be another.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppEvents.h"
#include "core/BlankPageData.h"
#include "core/EventManager.h"
#include "core/FrameLoading.h"
#include "core/PageIndexFile.h"
#include "engine/object/Scene.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

namespace KivvoDrawingGame::Character {
class InactiveDetection;
}

class BlankPageSelectionPopup;

// One tile: a page's icon on a button.
class IBlankPageSelection : public Component, public EventListener<FadeInCompleted> {
public:
    std::shared_ptr<BlankPageData> BlankPage;
    std::shared_ptr<IPageConfig> _pageConfig;
    Handle<FrameLoading> m_FrameLoading;
    Handle<ui::Button> m_PageSelectionButton;
    Handle<ui::Image> m_PageImage;
    // The popup that made the tile.
    Handle<BlankPageSelectionPopup> m_Popup;

    void OnButtonClick();
    // Loads the scene the fade names (no check for a load under way).
    void OnEvent(FadeInCompleted e) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine LoadingRoutine();
    int m_ClickListener = 0;
};

struct BlankPageSelectionConfig {
    const PageIndexKind* Kind = &PageIndexFile::BlankPages();
    SceneName DrawingScene = SceneName::NormalColorDrawing;
    std::shared_ptr<BlankPageData>* CurrentPage = nullptr;
    std::shared_ptr<BlankPageRootData>* RootData = nullptr;
    // Tiles are named "<TileName>/<ID>".
    std::string TileName = "IBlankPageSelection";
    // The popup's heading.
    std::string Title = "My Drawings";
};

class BlankPageSelectionPopup : public Component {
public:
    static constexpr float SCROLL_SOUND_STEP = 0.002f;

    BlankPageSelectionConfig Config;

    // --- scene set-up ---
    Handle<SceneObject> m_Popup;
    Handle<ui::ScrollRect> m_ScrollView;
    Handle<SceneObject> m_Content;
    // Makes a tile under the content (the tile template).
    std::function<IBlankPageSelection*(SceneObject* content)> m_BlankPagePrefab;
    // Places the tiles and sizes the content after they are made (layout of the scene set-up).
    std::function<void(SceneObject* content, const std::vector<IBlankPageSelection*>& tiles)> m_Layout;

    // --- state ---
    std::shared_ptr<BlankPageRootData> m_BlankPageDatas;
    std::vector<Handle<IBlankPageSelection>> m_BlankPageDataList;
    Handle<KivvoDrawingGame::Character::InactiveDetection> m_InactiveDetection;
    Handle<ui::Scrollbar> m_Scrollbar;
    float m_LastScrollValue = 0;

    void Show();
    void Hide();
    void OnClose();
    void OnNewCanvas();
    void LoadAllPages();
    void EnableInput(bool enable);
    void OnScroll(float value);
    bool IsShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // Makes the panel an input layer whose back key closes it (from Awake, once m_Popup is set).
    void AttachInputLayer();

private:
    Routine ScrollReset();
    KivvoDrawingGame::Character::InactiveDetection* Detection();

    RoutineHandle m_ScrollRoutine;
    int m_ScrollListener = 0;
};

class NormalDrawingSelection : public BlankPageSelectionPopup, public Singleton<NormalDrawingSelection> {
public:
    // The page path of the free drawings: "BlankPages", version 0.
    static PagePath DefaultPath();

    NormalDrawingSelection();

    // The popup: the existing one, or a new one on a canvas of its own above the scenes.
    static NormalDrawingSelection* CreateDefault();
    static constexpr int POPUP_CANVAS_ORDER = 800;

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Builds the popup's objects under `root` (a canvas object, still inactive, on
// which `popup` sits): dimmed backdrop, panel, scroll view, new-page button
// "OnNewCanvas", close button "OnClose", the tile template and the grid layout.
void BuildBlankPagePopupObjects(SceneObject* root, BlankPageSelectionPopup* popup);

}  // namespace kivvo
