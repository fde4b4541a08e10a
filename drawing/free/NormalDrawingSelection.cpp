// The blank page popup and its tiles.
#include "drawing/free/NormalDrawingSelection.h"

#include <algorithm>
#include <cmath>

#include "core/AudioClipName.h"
#include "core/Constants.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/PopupRegistry.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "drawing/common/BlankPageIndex.h"
#include "drawing/common/DrawingControls.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "input/InputManager.h"
#include "mascot/InactiveDetection.h"
#include "painting/page/IPageConfig.h"
#include "services/AdvertisementManager.h"

namespace kivvo {
namespace {

using KivvoDrawingGame::Character::InactiveDetection;

void PlaySFX(std::string_view clip) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySFX(clip, false, 1.0f);
}

void FadeTo(SceneName scene) {
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(scene);
}

// Tile geometry, interface units: the card art is 460 × 350 with the icon
// window (400 × 282) at (30, 30) from its top-left corner.
constexpr float TILE_SCALE = 0.8f;
constexpr float TILE_W = 460 * TILE_SCALE, TILE_H = 350 * TILE_SCALE;
constexpr float ICON_W = 400 * TILE_SCALE, ICON_H = 282 * TILE_SCALE;
constexpr float ICON_TOP = 30 * TILE_SCALE;
constexpr int COLUMNS = 3;
constexpr float STEP_X = TILE_W + 40, STEP_Y = TILE_H + 34;
constexpr float PANEL_W = 1360, PANEL_H = 860;
constexpr float VIEW_W = COLUMNS * STEP_X + 20, VIEW_H = 640;

Sprite Picture(const std::string& path) { return Sprite::Whole(Texture::LoadAsset(path)); }

using ui::AddImage;

// Slot i of the grid (0 is the new-page button), from the content's top centre.
Vec2 Slot(int i) {
    const int col = i % COLUMNS, row = i / COLUMNS;
    return {(float(col) - (COLUMNS - 1) * 0.5f) * STEP_X, -20 - TILE_H * 0.5f - float(row) * STEP_Y};
}

IBlankPageSelection* MakeTile(SceneObject* content) {
    SceneObject* o = PlaceUI("IBlankPageSelection", content, {0.5f, 1}, {0, 0}, {TILE_W, TILE_H});
    auto* card = AddImage(o, Picture("ui/popup/page_tile.png"));
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = card;
    SceneObject* icon = PlaceUI("PageImage", o, {0.5f, 1}, {0, -ICON_TOP - ICON_H * 0.5f}, {ICON_W, ICON_H});
    auto* iconImage = AddImage(icon, {});
    iconImage->color = Color::Clear();
    iconImage->raycastTarget = false;
    SceneObject* spinnerBack = PlaceUI("FrameLoading", o, {0.5f, 1}, {0, -ICON_TOP - ICON_H * 0.5f}, {ICON_W, ICON_H});
    AddImage(spinnerBack, {}, {1, 1, 1, 0.6f})->raycastTarget = false;
    SceneObject* spinner = PlaceUI("Spinner", spinnerBack, {0.5f, 0.5f}, {0, 0}, {110, 110});
    AddImage(spinner, Picture("ui/loading/spinner.png"))->raycastTarget = false;
    auto* loading = o->AddConfigured<FrameLoading>([&](FrameLoading& f) {
        f.m_Background = spinnerBack;
        f.m_Image = spinner;
    });
    spinnerBack->SetActive(false);
    return o->AddConfigured<IBlankPageSelection>([&](IBlankPageSelection& t) {
        t.m_FrameLoading = loading;
        t.m_PageSelectionButton = button;
        t.m_PageImage = iconImage;
    });
}

void LayOut(SceneObject* content, const std::vector<IBlankPageSelection*>& tiles) {
    int slot = 1;
    for (IBlankPageSelection* t : tiles) {
        if (!t) continue;
        t->gameObject()->GetComponent<RectTransform>()->SetAnchoredPosition(Slot(slot++));
    }
    const int rows = (slot + COLUMNS - 1) / COLUMNS;
    auto* rt = content->GetComponent<RectTransform>();
    rt->SetHeight(std::max(VIEW_H, 40 + float(rows) * STEP_Y));
}

}  // namespace

// ---------------------------------------------------------------- tile

void IBlankPageSelection::OnEnable() { EventRegister::EventStartListening<FadeInCompleted>(this); }

void IBlankPageSelection::OnDisable() { EventRegister::EventStopListening<FadeInCompleted>(this); }

void IBlankPageSelection::Start() {
    StartRoutine(LoadingRoutine());
    if (ui::Button* b = m_PageSelectionButton.Get(); b && !m_ClickListener)
        m_ClickListener = b->onClick.AddListener([h = Handle<IBlankPageSelection>(this)] {
            if (IBlankPageSelection* t = h.Get()) t->OnButtonClick();
        });
    _pageConfig = BlankPage;
    std::optional<Image> icon;
    if (Extensions::HasUserOrDefaultIcon(_pageConfig.get(), icon) && icon)
        if (ui::Image* image = m_PageImage.Get()) {
            image->sprite = Sprite::Whole(Texture::FromImage(*icon));
            image->color = Color::White();
        }
}

Routine IBlankPageSelection::LoadingRoutine() {
    if (!m_FrameLoading || !m_PageImage) co_return;
    m_FrameLoading->Show();
    while (true) {
        ui::Image* image = m_PageImage.Get();
        if (!image) co_return;
        if (image->sprite.IsValid()) {
            if (FrameLoading* f = m_FrameLoading.Get()) f->Hide();
            co_return;
        }
        co_await EndOfFrame{};
    }
}

void IBlankPageSelection::OnButtonClick() {
    PlaySFX(AudioClipName::AnyButton);
    BlankPageSelectionPopup* popup = m_Popup.Get();
    const BlankPageSelectionConfig config = popup ? popup->Config : BlankPageSelectionConfig{};
    if (config.CurrentPage) *config.CurrentPage = BlankPage;
    AppData::SelectedPageConfig = _pageConfig;
    if (popup) popup->Hide();
    FadeTo(config.DrawingScene);
}

void IBlankPageSelection::OnEvent(FadeInCompleted e) {
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(e.SceneName, true);
}

// ---------------------------------------------------------------- popup

bool BlankPageSelectionPopup::IsShown() const { return m_Popup && m_Popup->activeSelf(); }

void BlankPageSelectionPopup::OnEnable() {
    ui::ScrollRect* view = m_ScrollView.Get();
    if (view) {
        ui::Scrollbar* bar = view->gameObject()->GetComponentInChildren<ui::Scrollbar>(true);
        m_Scrollbar = bar;
        if (bar && !m_ScrollListener)
            m_ScrollListener = bar->onValueChanged.AddListener([h = Handle<BlankPageSelectionPopup>(this)](float v) {
                if (BlankPageSelectionPopup* p = h.Get()) p->OnScroll(v);
            });
    }
    m_ScrollRoutine.Stop();
    m_ScrollRoutine = StartRoutine(ScrollReset());
}

void BlankPageSelectionPopup::OnDisable() {
    if (ui::Scrollbar* bar = m_Scrollbar.Get(); bar && m_ScrollListener) bar->onValueChanged.RemoveListener(m_ScrollListener);
    m_ScrollListener = 0;
}

void BlankPageSelectionPopup::Start() { LoadAllPages(); }

void BlankPageSelectionPopup::Update() {
    if (IsShown() && Input::GetKeyUp(SDLK_ESCAPE)) OnClose();
}

Routine BlankPageSelectionPopup::ScrollReset() {
    co_await NextFrame{};
    co_await SweepScrollbar(m_Scrollbar, m_LastScrollValue);
}

void BlankPageSelectionPopup::OnScroll(float value) { PlayScrollSound(value, m_LastScrollValue, SCROLL_SOUND_STEP, m_ScrollView.Get()); }

InactiveDetection* BlankPageSelectionPopup::Detection() {
    if (!m_InactiveDetection) m_InactiveDetection = World::FindObjectOfType<InactiveDetection>();
    return m_InactiveDetection.Get();
}

void BlankPageSelectionPopup::EnableInput(bool enable) {
    if (InputManager* input = InputManager::Instance()) input->Enable(enable);
}

void BlankPageSelectionPopup::Show() {
    PlaySFX(AudioClipName::OpenPopup);
    EnableInput(false);
    LoadAllPages();
    if (SceneObject* p = m_Popup.Get()) p->SetActive(true);
    m_ScrollRoutine.Stop();
    m_ScrollRoutine = StartRoutine(ScrollReset());
    if (InactiveDetection* d = Detection()) d->Stop();
}

void BlankPageSelectionPopup::Hide() {
    if (SceneObject* p = m_Popup.Get()) p->SetActive(false);
}

void BlankPageSelectionPopup::OnClose() {
    PlaySFX(AudioClipName::Close);
    if (GameDataContainer::CurrentScene == SceneName::MainMenuScene)
        if (AdvertisementManager* ads = AdvertisementManager::Instance()) ads->ShowBanner();
    if (InactiveDetection* d = Detection()) d->StartTracking();
    EnableInput(true);
    Hide();
}

void BlankPageSelectionPopup::LoadAllPages() {
    SceneObject* content = m_Content.Get();
    if (!content) return;
    std::vector<IBlankPageSelection*> existing;
    content->GetComponentsInChildren<IBlankPageSelection>(existing, true);
    m_BlankPageDataList.assign(existing.begin(), existing.end());

    // A damaged index is kept aside and rebuilt from the page files, so the
    // popup always opens whole; a missing or empty one leaves the tiles as they are.
    PageIndexLoad read = PageIndexFile(*Config.Kind).Load();
    if (!read.root) {
        if (read.status == PageIndexStatus::Unreadable) Log::Error("The page index could not be read");
        return;
    }
    m_BlankPageDatas = read.root;
    if (Config.RootData) *Config.RootData = read.root;
    for (IBlankPageSelection* t : existing) SceneObject::Destroy(t->gameObject());
    m_BlankPageDataList.clear();
    std::vector<IBlankPageSelection*> made;
    for (const std::shared_ptr<BlankPageData>& record : m_BlankPageDatas->BlankPageDatas) {
        if (!record || !m_BlankPagePrefab) continue;
        IBlankPageSelection* tile = m_BlankPagePrefab(content);
        if (!tile) continue;
        tile->gameObject()->SetName(Config.TileName + "/" + std::to_string(record->ID));
        tile->BlankPage = record;
        tile->m_Popup = this;
        m_BlankPageDataList.emplace_back(tile);
        made.push_back(tile);
    }
    if (m_Layout) m_Layout(content, made);
}

void BlankPageSelectionPopup::OnNewCanvas() {
    std::shared_ptr<BlankPageData> page = BlankPageIndex::NewPage(*Config.Kind, m_BlankPageDatas.get());
    // No number left for a new page (logged): the popup stays as it is.
    if (!page) return;
    if (Config.CurrentPage) *Config.CurrentPage = page;
    AppData::SelectedPageConfig = page;
    Hide();
    PlaySFX(AudioClipName::AnyButton);
    FadeTo(Config.DrawingScene);
}

// ---------------------------------------------------------------- the free drawing popup

PagePath NormalDrawingSelection::DefaultPath() { return PagePath(std::string(Constants::BLANK_PAGE_JSON_PATH), 0); }

NormalDrawingSelection::NormalDrawingSelection() {
    Config.Kind = &PageIndexFile::BlankPages();
    Config.DrawingScene = SceneName::NormalColorDrawing;
    Config.CurrentPage = &GameDataContainer::CurrentBlankPage;
    Config.RootData = &GameDataContainer::BlankPageRootData;
    Config.TileName = "IBlankPageSelection";
}

void NormalDrawingSelection::Awake() {
    const bool first = ClaimInstance(this);
    if (SceneObject* p = m_Popup.Get()) p->SetActive(false);
    // The home screen's drawing board opens the popup by its name.
    if (first)
        PopupRegistry::Register(
            PopupRegistry::NORMAL_DRAWING_SELECTION,
            [h = Handle<NormalDrawingSelection>(this)] {
                if (NormalDrawingSelection* p = h.Get()) p->Show();
            },
            this);
}

void NormalDrawingSelection::OnDestroy() {
    PopupRegistry::Unregister(PopupRegistry::NORMAL_DRAWING_SELECTION, this);
    ReleaseInstance(this);
}

NormalDrawingSelection* NormalDrawingSelection::CreateDefault() {
    if (NormalDrawingSelection* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("NormalDrawingSelection", POPUP_CANVAS_ORDER);
    // Sized by the screen height, like the drawing scenes' controls; the panel fits 4:3 screens.
    canvas->matchWidthOrHeight = 1;
    SceneObject* root = canvas->gameObject();
    root->SetActive(false);
    auto* popup = root->AddComponent<NormalDrawingSelection>();
    BuildBlankPagePopupObjects(root, popup);
    root->SetActive(true);
    return Instance() == popup ? popup : nullptr;
}

void BuildBlankPagePopupObjects(SceneObject* root, BlankPageSelectionPopup* popup) {
    Handle<BlankPageSelectionPopup> self(popup);
    // The backdrop dims the scene and takes every touch meant for it.
    SceneObject* backdrop = ui::CreateUIObject("Popup", root);
    backdrop->GetComponent<RectTransform>()->Stretch();
    AddImage(backdrop, {}, {0.08f, 0.06f, 0.16f, 0.55f});
    SceneObject* panel = PlaceUI("Panel", backdrop, {0.5f, 0.5f}, {0, -10}, {PANEL_W, PANEL_H});
    AddImage(panel, Picture("ui/popup/popup_panel.png"));
    SceneObject* header = PlaceUI("Header", panel, {0.5f, 1}, {0, -20}, {560, 112});
    AddImage(header, Picture("ui/popup/popup_header.png"))->raycastTarget = false;
    SceneObject* title = ui::CreateUIObject("Title", header);
    title->GetComponent<RectTransform>()->Stretch();
    auto* titleText = title->AddComponent<ui::Text>();
    titleText->text = popup->Config.Title;
    titleText->fontSize = 54;
    titleText->bold = true;
    titleText->color = Color::White();
    MakeRoundButton("OnClose", panel, "ui/buttons/close.png", {1, 1}, {-70, -70}, 110, [self] {
        if (BlankPageSelectionPopup* p = self.Get()) p->OnClose();
    });

    SceneObject* view = PlaceUI("ScrollView", panel, {0.5f, 0.5f}, {-10, -60}, {VIEW_W, VIEW_H});
    SceneObject* viewport = ui::CreateUIObject("Viewport", view);
    viewport->GetComponent<RectTransform>()->Stretch();
    viewport->AddComponent<RectMask2D>();
    SceneObject* content = ui::CreateUIObject("Content", viewport);
    {
        auto* rt = content->GetComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, VIEW_H};
        rt->SetAnchoredPosition({0, 0});
    }
    SceneObject* newPage = PlaceUI("OnNewCanvas", content, {0.5f, 1}, Slot(0), {TILE_W, TILE_H});
    auto* newCard = AddImage(newPage, Picture("ui/popup/page_tile_new.png"));
    auto* newButton = newPage->AddComponent<ui::Button>();
    newButton->targetGraphic = newCard;
    newButton->onClick.AddListener([self] {
        if (BlankPageSelectionPopup* p = self.Get()) p->OnNewCanvas();
    });

    SceneObject* bar = PlaceUI("Scrollbar", view, {1, 0.5f}, {24, 0}, {26, VIEW_H - 20});
    AddImage(bar, Picture("ui/scroll/scroll_track_v.png"));
    SceneObject* slideArea = ui::CreateUIObject("Sliding Area", bar);
    slideArea->GetComponent<RectTransform>()->Stretch();
    SceneObject* handle = ui::CreateUIObject("Handle", slideArea);
    handle->GetComponent<RectTransform>()->Stretch();
    auto* handleImage = AddImage(handle, Picture("ui/scroll/scroll_handle_v.png"));
    auto* scrollbar = bar->AddComponent<ui::Scrollbar>();
    scrollbar->handleRect = handle->GetComponent<RectTransform>();
    scrollbar->targetGraphic = handleImage;
    scrollbar->direction = ui::ScrollbarDirection::BottomToTop;
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->movementType = ui::MovementType::Clamped;
    scroll->verticalScrollbar = scrollbar;

    popup->m_Popup = backdrop;
    popup->m_ScrollView = scroll;
    popup->m_Content = content;
    popup->m_BlankPagePrefab = MakeTile;
    popup->m_Layout = LayOut;
}

}  // namespace kivvo
