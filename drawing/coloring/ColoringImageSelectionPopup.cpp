/*
 * Builds the colouring page picker and runs its two parts, the cards and the popup around them.
 * CreateDefault reuses a living popup or assembles a new one on an inactive root, fills in its
 * handles and then activates it. Each card loads its icon in a routine while a second routine
 * shows the loading frame until a sprite is there. Tapping a card records the choice in
 * GameDataContainer and AppData, hides the popup and starts the fade to the colouring scene. Show
 * switches input and inactivity tracking off, and OnClose switches them back on.
 */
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
#include "drawing/common/PageGrid.h"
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

Sprite Picture(const std::string& path) { return Sprite::Whole(Texture::LoadAsset(path)); }

using ui::AddImage;

// Four smaller cards a row: there are more pictures than blank pages.
const PageGrid GRID{.TileScale = 0.7f, .Columns = 4, .Gap = {24, 26}, .Top = 16, .Panel = {1440, 860}, .ViewHeight = 640};

IconButtonController* MakeIconButton(SceneObject* content, const ColoringPageEntry& page, int slot) {
    const PageTile parts = MakePageTile("IconButtonController/" + std::to_string(page.ID), content, GRID, GRID.Slot(slot));
    SceneObject* o = parts.Object;
    // The outline drawn over a replay of a colouring page, on the icon.
    SceneObject* outline = PlaceUI("ReplayOutline", o, {0.5f, 1}, GRID.IconCentre(), GRID.Icon());
    // The outline covers the icon, so it must not catch taps meant for the card's own button.
    AddImage(outline, {})->raycastTarget = false;
    outline->SetActive(false);
    // In the card's lower-right corner, finger-sized.
    SceneObject* play = PlaceUI("OnPlayReplay", o, {1, 0}, {-MIN_TAP_SIZE * 0.5f - 8, MIN_TAP_SIZE * 0.5f + 8},
                                {MIN_TAP_SIZE, MIN_TAP_SIZE});
    auto* playButton = play->AddComponent<ui::Button>();
    playButton->targetGraphic = AddImage(play, Picture("ui/buttons/play.png"));
    // Starts hidden; StopReplay shows it once SetupIcon has a page that HasReplay accepts.
    play->SetActive(false);
    auto* player = o->AddComponent<ReplayPlayer>();
    // Awake copies m_IconImage into m_RawImage, so these fields have to be filled before it runs.
    auto* tile = o->AddConfigured<IconButtonController>([&](IconButtonController& b) {
        b.ID = page.ID;
        b.pageScriptableObject = page.Page;
        b.m_FrameLoading = parts.Loading;
        b.m_IconImage = parts.Icon;
        b.m_Button = parts.Button;
        b.m_PlayButton = playButton;
        b.m_ReplayOutline = outline->GetComponent<ui::Image>();
        b.m_Player = player;
    });
    // The listener holds a handle instead of a pointer, so a click that arrives after the card is
    // gone does nothing.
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

// Blanks the card and reloads its icon each time it is enabled, so a colouring saved since the
// last showing appears. Clearing the sprite also matters to ShowLoading, which takes a valid
// sprite as the sign that loading is done.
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

// On the first activation this runs besides the one-second load from OnEnable. It waits only a
// frame, and it alone may write the first user icon.
void IconButtonController::Start() { StartRoutine(SetupIcon(true)); }

// Loads the user's icon or the default one into the card. It can run several times for one card,
// so m_ClickListener, where 0 means none, keeps the click from being registered twice.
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
    // With neither icon the routine ends here: the sprite stays empty, so the loading frame stays
    // up.
    if (!Extensions::HasUserOrDefaultIcon(_pageConfig.get(), icon) || !icon) co_return;
    std::optional<Image> userIcon;
    // The icon loaded above may be either kind, so the user's own is asked for separately to learn
    // whether one exists.
    if (auto* saved = dynamic_cast<ISaveUserIcon*>(_pageConfig.get())) userIcon = saved->LoadUserIcon();
    const bool hasUserIcon = userIcon.has_value();
    if (ui::Image* image = m_RawImage.Get()) {
        image->sprite = Sprite::Whole(Texture::FromImage(*icon));
        image->color = Color::White();
    }
    // Besides ending a running replay, this call brings up the play button when the page has a
    // recording.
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
    // Without an outline the default icon is copied into shared ownership, because the reference
    // points at a local of SetupIcon that the queued write may outlive.
    if (!Extensions::HasOutlineTexture(page, outline) || !outline)
        return SavePicture(std::make_shared<const Image>(defaultIcon));
    Extensions::HasStartTexture(page, start);
    // A single white pixel serves as the paper when the page has no start picture.
    if (!start) start = std::make_shared<const Image>(1, 1, Rgba8{255, 255, 255, 255});
    SavePicture picture = SavePicture::Composite(std::move(start), std::move(outline), Constants::ICON_SIZE);
    // The popup keeps no page pictures: the copy holds them until it is written.
    page->Dispose();
    return picture;
}

// Polls once a frame until SetupIcon has set a sprite, then hides the loading frame. It ends early
// if the image disappears.
Routine IconButtonController::ShowLoading() {
    if (!m_FrameLoading || !m_RawImage) co_return;
    m_FrameLoading->Show();
    while (true) {
        // The handles are read again after every wait, since the card may be destroyed between
        // frames.
        ui::Image* image = m_RawImage.Get();
        if (!image) co_return;
        if (image->sprite.IsValid()) {
            if (FrameLoading* f = m_FrameLoading.Get()) f->Hide();
            co_return;
        }
        co_await EndOfFrame{};
    }
}

// Returns the card to its resting state. The play button is visible afterwards only if a page is
// set and has a replay.
void IconButtonController::StopReplay() {
    if (ReplayPlayer* p = m_Player.Get()) p->Stop();
    if (ui::Button* b = m_PlayButton.Get()) b->gameObject()->SetActive(_pageConfig && HasReplay(_pageConfig.get()));
}

// If there is no player or Play refuses, the play button stays as it is. Otherwise it is hidden
// until OnFinished brings it back.
void IconButtonController::OnPlayReplay() {
    ReplayPlayer* player = m_Player.Get();
    if (!player || !player->Play(_pageConfig, m_IconImage.Get(), m_ReplayOutline.Get())) return;
    if (ui::Button* b = m_PlayButton.Get()) b->gameObject()->SetActive(false);
    player->OnFinished = [h = Handle<IconButtonController>(this)] {
        IconButtonController* t = h.Get();
        if (ui::Button* b = t ? t->m_PlayButton.Get() : nullptr) b->gameObject()->SetActive(true);
    };
}

// A tap during a replay only stops the replay; the page opens on the next tap.
void IconButtonController::OnButtonClick() {
    if (ReplayPlayer* p = m_Player.Get(); p && p->IsPlaying()) {
        StopReplay();
        return;
    }
    PlaySFX(AudioClipName::AnyButton);
    // The choice must be stored before the fade starts, because BuildColoringImage compares this
    // ID with the page list to pick its start page.
    GameDataContainer::CurrentColoringImageID = ID;
    AppData::SelectedPageConfig = _pageConfig;
    if (ColoringImageSelectionPopup* p = ColoringImageSelectionPopup::Instance()) p->Hide();
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(SceneName::ColoringImage);
}

// Loads whichever scene the event names. The card hears it only between OnEnable and OnDisable.
void IconButtonController::OnEvent(FadeInCompleted e) {
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(e.SceneName, true);
}

// ---------------------------------------------------------------- popup

bool ColoringImageSelectionPopup::IsShown() const { return m_Popup && m_Popup->activeSelf(); }

// A second popup fails to claim the instance and leaves before registering, so the opener
// registered by the first one stays in place.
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
    // A listener value of 0 means not registered. OnDisable resets it, so enabling again adds
    // exactly one listener.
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
    // CreateDefault leaves the popup active, so it is put away here once the cards are collected
    // and the back key is attached.
    Hide();
}

void ColoringImageSelectionPopup::Show() {
    PlaySFX(AudioClipName::OpenPopup);
    EnableInput(false);
    if (SceneObject* p = m_Popup.Get()) p->SetActive(true);
    // Reopening during a sweep would otherwise leave two routines moving the same scrollbar.
    m_ScrollRoutine.Stop();
    m_ScrollRoutine = StartRoutine(ScrollReset());
    if (InactiveDetection* d = Detection()) d->Stop();
}

// Switches off the backdrop, not the root, so this component stays enabled and keeps its scroll
// listener. IsShown looks at the same object.
void ColoringImageSelectionPopup::Hide() {
    if (SceneObject* p = m_Popup.Get()) p->SetActive(false);
}

void ColoringImageSelectionPopup::OnClose() {
    PlaySFX(AudioClipName::Close);
    // The popup is also created by the colouring scene, so the banner comes back only when closing
    // over the main menu.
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

// Stays silent unless the view has a vertical scrollbar that is active in the hierarchy.
void ColoringImageSelectionPopup::OnScroll() {
    ui::ScrollRect* view = m_ScrollView.Get();
    ui::Scrollbar* vertical = view ? view->verticalScrollbar.Get() : nullptr;
    if (vertical && vertical->gameObject()->activeInHierarchy()) PlaySFX(AudioClipName::ScrollUI);
}

// Finds the detector on first use and keeps a handle, searching again whenever that handle is
// empty. May return null, so callers check.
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
    // Kept inactive while it is built, so that Awake and OnEnable run only after the handles below
    // are set; OnEnable needs m_Scrollbar to add its listener.
    root->SetActive(false);
    auto* popup = root->AddComponent<ColoringImageSelectionPopup>();
    Handle<ColoringImageSelectionPopup> self(popup);

    const PagePopupFrame frame = MakePagePopupFrame(root, "Colouring", GRID, [self] {
        if (ColoringImageSelectionPopup* p = self.Get()) p->OnClose();
    });
    const std::vector<ColoringPageEntry> pages = ColoringPages::Load();
    // The height follows the page count so that the last row can be scrolled to: at four cards a
    // row, 9 pages take three rows.
    frame.Content->GetComponent<RectTransform>()->SetHeight(GRID.ContentHeight(int(pages.size())));
    for (size_t i = 0; i < pages.size(); ++i) MakeIconButton(frame.Content, pages[i], int(i));

    popup->m_Popup = frame.Backdrop;
    popup->m_ScrollView = frame.Scroll;
    popup->m_Scrollbar = frame.Scrollbar;
    root->SetActive(true);
    // Activation lets Awake claim the instance. If another popup holds it, the caller gets null
    // instead of a popup that never registered.
    return Instance() == popup ? popup : nullptr;
}

}  // namespace kivvo
