#include "drawing/coloring/ColoringImageSelectionPopup.h"

#include <algorithm>
#include <cmath>

#include "core/AudioClipName.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/PopupRegistry.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "drawing/coloring/ColoringPages.h"
#include "drawing/common/DrawingControls.h"
#include "engine/input/InputRouter.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileWriter.h"
#include "engine/ui/Canvas.h"
#include "input/InputManager.h"
#include "mascot/InactiveDetection.h"
#include "services/AdvertisementManager.h"

namespace kivvo {
namespace {

using KivvoDrawingGame::Character::InactiveDetection;

void PlaySFX(std::string_view clip) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySFX(clip, false, 1.0f);
}

// Button geometry, interface units: the card art is 460 × 350 with the icon
// window (400 × 282) at (30, 30) from its top-left corner.
constexpr float TILE_SCALE = 0.7f;
constexpr float TILE_W = 460 * TILE_SCALE, TILE_H = 350 * TILE_SCALE;
constexpr float ICON_W = 400 * TILE_SCALE, ICON_H = 282 * TILE_SCALE;
constexpr float ICON_TOP = 30 * TILE_SCALE;
constexpr int COLUMNS = 4;
constexpr float STEP_X = TILE_W + 24, STEP_Y = TILE_H + 26;
constexpr float PANEL_W = 1440, PANEL_H = 860;
constexpr float VIEW_W = COLUMNS * STEP_X + 20, VIEW_H = 640;

Sprite Picture(const std::string& path) { return Sprite::Whole(Texture::LoadAsset(path)); }

using ui::AddImage;

Vec2 Slot(int i) {
    const int col = i % COLUMNS, row = i / COLUMNS;
    return {(float(col) - (COLUMNS - 1) * 0.5f) * STEP_X, -16 - TILE_H * 0.5f - float(row) * STEP_Y};
}

IconButtonController* MakeIconButton(SceneObject* content, const ColoringPageEntry& page, int slot) {
    SceneObject* o = PlaceUI("IconButtonController/" + std::to_string(page.ID), content, {0.5f, 1}, Slot(slot),
                             {TILE_W, TILE_H});
    auto* card = AddImage(o, Picture("ui/popup/page_tile.png"));
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = card;
    SceneObject* icon = PlaceUI("Icon", o, {0.5f, 1}, {0, -ICON_TOP - ICON_H * 0.5f}, {ICON_W, ICON_H});
    auto* iconImage = AddImage(icon, {}, Color::Clear());
    iconImage->raycastTarget = false;
    SceneObject* spinnerBack = PlaceUI("FrameLoading", o, {0.5f, 1}, {0, -ICON_TOP - ICON_H * 0.5f}, {ICON_W, ICON_H});
    AddImage(spinnerBack, {}, {1, 1, 1, 0.6f})->raycastTarget = false;
    SceneObject* spinner = PlaceUI("Spinner", spinnerBack, {0.5f, 0.5f}, {0, 0}, {100, 100});
    AddImage(spinner, Picture("ui/loading/spinner.png"))->raycastTarget = false;
    auto* loading = o->AddConfigured<FrameLoading>([&](FrameLoading& f) {
        f.m_Background = spinnerBack;
        f.m_Image = spinner;
    });
    spinnerBack->SetActive(false);
    SceneObject* outline = PlaceUI("ReplayOutline", o, {0.5f, 1}, {0, -ICON_TOP - ICON_H * 0.5f}, {ICON_W, ICON_H});
    AddImage(outline, {})->raycastTarget = false;
    outline->SetActive(false);
    SceneObject* play = PlaceUI("OnPlayReplay", o, {1, 0}, {-58, 58}, {88, 88});
    auto* playButton = play->AddComponent<ui::Button>();
    playButton->targetGraphic = AddImage(play, Picture("ui/buttons/play.png"));
    play->SetActive(false);
    auto* player = o->AddComponent<ReplayPlayer>();
    auto* tile = o->AddConfigured<IconButtonController>([&](IconButtonController& b) {
        b.ID = page.ID;
        b.pageScriptableObject = page.Page;
        b.m_FrameLoading = loading;
        b.m_IconImage = iconImage;
        b.m_Button = button;
        b.m_PlayButton = playButton;
        b.m_ReplayOutline = outline->GetComponent<ui::Image>();
        b.m_Player = player;
    });
    playButton->onClick.AddListener([h = Handle<IconButtonController>(tile)] {
        if (IconButtonController* t = h.Get()) t->OnPlayReplay();
    });
    return tile;
}

}  // namespace

// ---------------------------------------------------------------- picture button

void IconButtonController::Awake() {
    // The image the icon shows in.
    m_RawImage = m_IconImage;
}

void IconButtonController::OnEnable() {
    if (ui::Image* image = m_RawImage.Get()) {
        image->sprite = {};
        image->color = Color::Clear();
    }
    EventRegister::EventStartListening<FadeInCompleted>(this);
    StartRoutine(SetupIcon(false));
    StartRoutine(ShowLoading());
}

void IconButtonController::OnDisable() { EventRegister::EventStopListening<FadeInCompleted>(this); }

void IconButtonController::Start() { StartRoutine(SetupIcon(true)); }

Routine IconButtonController::SetupIcon(bool isCalledFromStart) {
    if (ui::Button* b = m_Button.Get(); b && !m_ClickListener)
        m_ClickListener = b->onClick.AddListener([h = Handle<IconButtonController>(this)] {
            if (IconButtonController* c = h.Get()) c->OnButtonClick();
        });
    _pageConfig = pageScriptableObject;
    if (isCalledFromStart) co_await NextFrame{};
    else co_await WaitSeconds{1.0f};
    // A save of this page may still be on its way to the disk: read after it, so the copy
    // below can never put the default icon over the child's colouring.
    if (isCalledFromStart) FileWriter::Shared().Drain();
    std::optional<Image> icon;
    if (!Extensions::HasUserOrDefaultIcon(_pageConfig.get(), icon) || !icon) co_return;
    std::optional<Image> userIcon;
    if (auto* saved = dynamic_cast<ISaveUserIcon*>(_pageConfig.get())) userIcon = saved->LoadUserIcon();
    const bool hasUserIcon = userIcon.has_value();
    if (ui::Image* image = m_RawImage.Get()) {
        image->sprite = Sprite::Whole(Texture::FromImage(*icon));
        image->color = Color::White();
    }
    StopReplay();
    // From the first start on, the page has a user icon: the untouched page until it is coloured.
    if (isCalledFromStart && !hasUserIcon) Extensions::SaveUserIcon(_pageConfig.get(), UntouchedPageIcon(*icon));
}

SavePicture IconButtonController::UntouchedPageIcon(const Image& defaultIcon) {
    // At the size a coloured page's icon has (the page's own), so the viewer and
    // a saved photo show it as sharp as the child's work: its start picture (or
    // white paper) with the outline over it, made on the writer's thread. The
    // small default icon serves only a page without an outline.
    IPageConfig* page = _pageConfig.get();
    PageTexture outline, start;
    if (!Extensions::HasOutlineTexture(page, outline) || !outline)
        return SavePicture(std::make_shared<const Image>(defaultIcon));
    Extensions::HasStartTexture(page, start);
    if (!start) start = std::make_shared<const Image>(1, 1, Rgba8{255, 255, 255, 255});
    SavePicture picture = SavePicture::Composite(std::move(start), std::move(outline), Constants::ICON_SIZE);
    // The popup keeps no page pictures: the copy holds them until it is written.
    page->Dispose();
    return picture;
}

Routine IconButtonController::ShowLoading() {
    if (!m_FrameLoading || !m_RawImage) co_return;
    m_FrameLoading->Show();
    while (true) {
        ui::Image* image = m_RawImage.Get();
        if (!image) co_return;
        if (image->sprite.IsValid()) {
            if (FrameLoading* f = m_FrameLoading.Get()) f->Hide();
            co_return;
        }
        co_await EndOfFrame{};
    }
}

void IconButtonController::StopReplay() {
    if (ReplayPlayer* p = m_Player.Get()) p->Stop();
    if (ui::Button* b = m_PlayButton.Get()) b->gameObject()->SetActive(_pageConfig && HasReplay(_pageConfig.get()));
}

void IconButtonController::OnPlayReplay() {
    ReplayPlayer* player = m_Player.Get();
    if (!player || !player->Play(_pageConfig, m_IconImage.Get(), m_ReplayOutline.Get())) return;
    if (ui::Button* b = m_PlayButton.Get()) b->gameObject()->SetActive(false);
    player->OnFinished = [h = Handle<IconButtonController>(this)] {
        IconButtonController* t = h.Get();
        if (ui::Button* b = t ? t->m_PlayButton.Get() : nullptr) b->gameObject()->SetActive(true);
    };
}

void IconButtonController::OnButtonClick() {
    if (ReplayPlayer* p = m_Player.Get(); p && p->IsPlaying()) {
        StopReplay();
        return;
    }
    PlaySFX(AudioClipName::AnyButton);
    GameDataContainer::CurrentColoringImageID = ID;
    AppData::SelectedPageConfig = _pageConfig;
    if (ColoringImageSelectionPopup* p = ColoringImageSelectionPopup::Instance()) p->Hide();
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(SceneName::ColoringImage);
}

void IconButtonController::OnEvent(FadeInCompleted e) {
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(e.SceneName, true);
}

// ---------------------------------------------------------------- popup

bool ColoringImageSelectionPopup::IsShown() const { return m_Popup && m_Popup->activeSelf(); }

void ColoringImageSelectionPopup::Awake() {
    if (!ClaimInstance(this)) return;
    PopupRegistry::Register(PopupRegistry::COLORING_IMAGE_SELECTION_POPUP, [] {
        if (ColoringImageSelectionPopup* p = Instance()) p->Show();
    }, this);
}

void ColoringImageSelectionPopup::OnDestroy() {
    PopupRegistry::Unregister(PopupRegistry::COLORING_IMAGE_SELECTION_POPUP, this);
    ReleaseInstance(this);
}

void ColoringImageSelectionPopup::OnEnable() {
    ui::Scrollbar* bar = m_Scrollbar.Get();
    if (bar && !m_ScrollListener)
        m_ScrollListener = bar->onValueChanged.AddListener([h = Handle<ColoringImageSelectionPopup>(this)](float v) {
            if (ColoringImageSelectionPopup* p = h.Get()) p->OnScroll(v);
        });
}

void ColoringImageSelectionPopup::OnDisable() {
    if (ui::Scrollbar* bar = m_Scrollbar.Get(); bar && m_ScrollListener) bar->onValueChanged.RemoveListener(m_ScrollListener);
    m_ScrollListener = 0;
}

void ColoringImageSelectionPopup::Start() {
    std::vector<IconButtonController*> buttons;
    gameObject()->GetComponentsInChildren<IconButtonController>(buttons, true);
    for (IconButtonController* b : buttons) m_PageConfigList.push_back(b->pageScriptableObject);
    // The back key closes the popup while it is the top layer.
    ModalLayer::Attach(m_Popup.Get(), InputLayer::Popup, [h = Handle<ColoringImageSelectionPopup>(this)] {
        if (ColoringImageSelectionPopup* p = h.Get(); p && p->IsShown()) p->OnClose();
    });
    Hide();
}

void ColoringImageSelectionPopup::Show() {
    PlaySFX(AudioClipName::OpenPopup);
    EnableInput(false);
    if (SceneObject* p = m_Popup.Get()) p->SetActive(true);
    m_ScrollRoutine.Stop();
    m_ScrollRoutine = StartRoutine(ScrollReset());
    if (InactiveDetection* d = Detection()) d->Stop();
}

void ColoringImageSelectionPopup::Hide() {
    if (SceneObject* p = m_Popup.Get()) p->SetActive(false);
}

void ColoringImageSelectionPopup::OnClose() {
    PlaySFX(AudioClipName::Close);
    if (GameDataContainer::CurrentScene == SceneName::MainMenuScene)
        if (AdvertisementManager* ads = AdvertisementManager::Instance()) ads->ShowBanner();
    if (InactiveDetection* d = Detection()) d->StartTracking();
    EnableInput(true);
    Hide();
}

Routine ColoringImageSelectionPopup::ScrollReset() {
    co_await SweepScrollbar(m_Scrollbar, m_LastScrollValue);
}

void ColoringImageSelectionPopup::OnScroll(float value) { PlayScrollSound(value, m_LastScrollValue, SCROLL_SOUND_STEP, m_ScrollView.Get()); }

void ColoringImageSelectionPopup::OnScroll() {
    ui::ScrollRect* view = m_ScrollView.Get();
    ui::Scrollbar* vertical = view ? view->verticalScrollbar.Get() : nullptr;
    if (vertical && vertical->gameObject()->activeInHierarchy()) PlaySFX(AudioClipName::ScrollUI);
}

InactiveDetection* ColoringImageSelectionPopup::Detection() {
    if (!m_InactiveDetection) m_InactiveDetection = World::FindObjectOfType<InactiveDetection>();
    return m_InactiveDetection.Get();
}

void ColoringImageSelectionPopup::EnableInput(bool enable) {
    if (InputManager* input = InputManager::Instance()) input->Enable(enable);
}

ColoringImageSelectionPopup* ColoringImageSelectionPopup::CreateDefault() {
    if (ColoringImageSelectionPopup* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("ColoringImageSelectionPopup", POPUP_CANVAS_ORDER);
    canvas->matchWidthOrHeight = 1;
    SceneObject* root = canvas->gameObject();
    root->SetActive(false);
    auto* popup = root->AddComponent<ColoringImageSelectionPopup>();
    Handle<ColoringImageSelectionPopup> self(popup);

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
    titleText->text = "Colouring";
    titleText->fontSize = 54;
    titleText->bold = true;
    titleText->color = Color::White();
    MakeRoundButton("OnClose", panel, "ui/buttons/close.png", {1, 1}, {-70, -70}, 110, [self] {
        if (ColoringImageSelectionPopup* p = self.Get()) p->OnClose();
    });

    SceneObject* view = PlaceUI("ScrollView", panel, {0.5f, 0.5f}, {-10, -60}, {VIEW_W, VIEW_H});
    SceneObject* viewport = ui::CreateUIObject("Viewport", view);
    viewport->GetComponent<RectTransform>()->Stretch();
    viewport->AddComponent<RectMask2D>();
    SceneObject* content = ui::CreateUIObject("Content", viewport);
    const std::vector<ColoringPageEntry> pages = ColoringPages::Load();
    const int rows = (int(pages.size()) + COLUMNS - 1) / COLUMNS;
    {
        auto* rt = content->GetComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, std::max(VIEW_H, 32 + float(rows) * STEP_Y)};
        rt->SetAnchoredPosition({0, 0});
    }
    for (size_t i = 0; i < pages.size(); ++i) MakeIconButton(content, pages[i], int(i));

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
    popup->m_Scrollbar = scrollbar;
    root->SetActive(true);
    return Instance() == popup ? popup : nullptr;
}

}  // namespace kivvo
