// The page popup of the blank pages: the saved pages as tiles in a vertical
// scroll view, a new-page button and a close button. Choosing a tile or a
// new page opens it in the drawing scene behind a fade. One popup lives for
// the whole run (the first built wins and survives scene loads).
//
// BlankPageSelectionPopup holds the behaviour and is configured by kind
// (index, drawing scene, GameDataContainer fields, tile name); the free
// drawing popup NormalDrawingSelection is one configuration of it, and the
// neon drawing popup is another.
//
// However many pages there are, tiles exist only for the rows in or near the
// view (a virtual list that binds pooled tiles to records as the list
// scrolls), and each tile shows a small copy of its page's icon decoded off
// the main thread into the popup's byte-bounded thumbnail cache.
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
#include "drawing/common/ReplayPlayer.h"
#include "engine/object/Scene.h"
#include "engine/render/ThumbnailCache.h"
#include "engine/ui/VirtualList.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

namespace KivvoDrawingGame::Character {
class InactiveDetection;
}

class BlankPageSelectionPopup;

// One tile: a page's icon on a button. Tiles are pooled: Bind shows another
// record in the same tile.
class IBlankPageSelection : public Component, public EventListener<FadeInCompleted> {
public:
    std::shared_ptr<BlankPageData> BlankPage;
    std::shared_ptr<IPageConfig> _pageConfig;
    Handle<FrameLoading> m_FrameLoading;
    Handle<ui::Button> m_PageSelectionButton;
    Handle<ui::Image> m_PageImage;
    // Replays the page's drawing on its icon (shown when it has a replay).
    Handle<ui::Button> m_PlayButton;
    Handle<ReplayPlayer> m_Player;
    // The popup that made the tile.
    Handle<BlankPageSelectionPopup> m_Popup;

    // Opens the page; while its drawing replays, a tap stops the replay instead.
    void OnButtonClick();
    void OnPlayReplay();
    // Ends a replay (the tile goes back to the pool, or shows another page).
    void StopReplay();
    // Loads the scene the fade names (no check for a load under way).
    void OnEvent(FadeInCompleted e) override;
    // Shows `record`: its icon (from the popup's thumbnails) replaces the last
    // record's, the spinner turning until it has come.
    void Bind(std::shared_ptr<BlankPageData> record, BlankPageSelectionPopup* popup);
    // The record's place in the index.
    int m_Index = -1;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine LoadingRoutine();
    int m_ClickListener = 0;
    RoutineHandle m_Loading;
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
    // Replays glow as the neon board does.
    bool GlowingReplays = false;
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
    // The rectangle of the tile of record i in the content (local units,
    // relative to the content's pivot), and the content's size for n records
    // (layout of the scene set-up).
    std::function<Rect(int index)> m_TileRect;
    std::function<void(SceneObject* content, int count)> m_SizeContent;
    // Keeps tiles for what is in or near the view (on the scroll view).
    Handle<ui::VirtualList> m_List;

    // --- state ---
    std::shared_ptr<BlankPageRootData> m_BlankPageDatas;
    // The tiles that exist now (those in or near the view), in index order.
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
    // The icons' small copies (made on first use).
    ThumbnailCache& Thumbnails();
    // The virtual list's binding: record `index` into a tile, and the tile back to the pool.
    void BindTile(SceneObject* tile, int index);
    void UnbindTile(SceneObject* tile, int index);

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
    std::unique_ptr<ThumbnailCache> m_Thumbnails;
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
// "OnNewCanvas", close button "OnClose", the tile template, the grid layout
// and the virtual list.
void BuildBlankPagePopupObjects(SceneObject* root, BlankPageSelectionPopup* popup);

}  // namespace kivvo
