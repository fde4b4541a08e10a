// The blank page popup and its tiles.
#include "drawing/free/NormalDrawingSelection.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>

#include "core/AudioClipName.h"
#include "core/Constants.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/PopupRegistry.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "drawing/common/BlankPageIndex.h"
#include "drawing/common/DrawingControls.h"
#include "drawing/common/PageGrid.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/input/InputRouter.h"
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

// Starts the fade and nothing more; the scene is loaded in answer to FadeInCompleted, as
// IBlankPageSelection::OnEvent does. Without a fader nothing happens.
void FadeTo(SceneName scene) {
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(scene);
}

Sprite Picture(const std::string& path) { return Sprite::Whole(Texture::LoadAsset(path)); }

using ui::AddImage;

// Three big cards a row.
const PageGrid GRID{.TileScale = 0.8f, .Columns = 3, .Gap = {40, 34}, .Top = 20, .Panel = {1360, 860}, .ViewHeight = 640};

IBlankPageSelection* MakeTile(SceneObject* content) {
    const PageTile parts = MakePageTile("IBlankPageSelection", content, GRID, {0, 0}, "ui/popup/page_tile.png", "PageImage");
    SceneObject* o = parts.Object;
    // In the card's lower-right corner, finger-sized.
    SceneObject* play = PlaceUI("OnPlayReplay", o, {1, 0}, {-MIN_TAP_SIZE * 0.5f - 8, MIN_TAP_SIZE * 0.5f + 8},
                                {MIN_TAP_SIZE, MIN_TAP_SIZE});
    auto* playButton = play->AddComponent<ui::Button>();
    playButton->targetGraphic = AddImage(play, Picture("ui/buttons/play.png"));
    // Hidden until StopReplay, called from Bind, finds that the page has a replay.
    play->SetActive(false);
    auto* player = o->AddComponent<ReplayPlayer>();
    auto* tile = o->AddConfigured<IBlankPageSelection>([&](IBlankPageSelection& t) {
        t.m_FrameLoading = parts.Loading;
        t.m_PageSelectionButton = parts.Button;
        t.m_PageImage = parts.Icon;
        t.m_PlayButton = playButton;
        t.m_Player = player;
    });
    // The listener holds a Handle rather than the tile itself, so a click that comes after the
    // tile is gone does nothing.
    playButton->onClick.AddListener([h = Handle<IBlankPageSelection>(tile)] {
        if (IBlankPageSelection* t = h.Get()) t->OnPlayReplay();
    });
    return tile;
}

// Record i sits in slot i + 1; the content's pivot is its top centre, where
// the slots are measured from.
Rect TileRect(int index) {
    // Slot gives the tile's centre, and the Rect starts half a tile before it on both axes: a 300
    // by 200 tile centred at (0, -120) gives {-150, -220, 300, 200}.
    const Vec2 c = GRID.Slot(index + 1), tile = GRID.Tile();
    return {c.x - tile.x * 0.5f, c.y - tile.y * 0.5f, tile.x, tile.y};
}

void SizeContent(SceneObject* content, int count) {
    // One more than the records, for the new-page card in slot 0, so an empty index still leaves
    // room for that card.
    content->GetComponent<RectTransform>()->SetHeight(GRID.ContentHeight(count + 1));
}

// The icon's file and a mark of its state (its size and write time, or none
// while it does not exist), so a page saved again shows its new icon.
std::string IconFile(const BlankPageData& page, std::string& version) {
    const PersistentPath icon = page.UserIconPath();
    version = "none";
    // An empty result means the path must not be used at all. A file that is merely missing still
    // returns its path, with the version "none", so that the caller can look again.
    if (!icon.IsSafe()) return {};
    const std::filesystem::path path = icon.FullPath();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) {
        const auto written = std::filesystem::last_write_time(path, ec);
        // In whole nanoseconds: the clock's own count is 128 bits wide in some libraries.
        const long long stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
        // Set only when both the size and the time were read; a file that vanishes between the two
        // calls stays at "none". A 20480 byte icon gives "20480-" followed by its write time.
        if (!ec) version = std::to_string(size) + "-" + std::to_string(stamp);
    }
    return path.string();
}

}  // namespace

// ---------------------------------------------------------------- tile

void IBlankPageSelection::OnEnable() { EventRegister::EventStartListening<FadeInCompleted>(this); }

// Pairs with OnEnable, so a tile hears the end of a fade only while it is enabled.
void IBlankPageSelection::OnDisable() { EventRegister::EventStopListening<FadeInCompleted>(this); }

void IBlankPageSelection::Start() {
    // m_ClickListener is kept so that the click is hooked up only once.
    if (ui::Button* b = m_PageSelectionButton.Get(); b && !m_ClickListener)
        m_ClickListener = b->onClick.AddListener([h = Handle<IBlankPageSelection>(this)] {
            if (IBlankPageSelection* t = h.Get()) t->OnButtonClick();
        });
}

// Also settles the play button from the current BlankPage, so callers change BlankPage first: Bind
// to the new record, UnbindTile to null, which hides the button.
void IBlankPageSelection::StopReplay() {
    if (ReplayPlayer* p = m_Player.Get()) p->Stop();
    if (ui::Button* b = m_PlayButton.Get()) b->gameObject()->SetActive(BlankPage && HasReplay(BlankPage.get()));
}

void IBlankPageSelection::OnPlayReplay() {
    ReplayPlayer* player = m_Player.Get();
    const BlankPageSelectionPopup* popup = m_Popup.Get();
    // The glow is the popup's choice, so a tile without a popup replays plain.
    const bool glow = popup && popup->Config.GlowingReplays;
    // When Play refuses, the tile keeps its icon and its button as they were.
    if (!player || !BlankPage || !player->Play(BlankPage, m_PageImage.Get(), nullptr, glow)) return;
    // Bind leaves the image clear until the icon arrives, and a replay started before that would
    // be drawn invisibly.
    if (ui::Image* image = m_PageImage.Get()) image->color = Color::White();
    // While the replay runs, a tap on the card itself stops it (see OnButtonClick).
    if (ui::Button* b = m_PlayButton.Get()) b->gameObject()->SetActive(false);
    // A replay that ran to its end leaves its last picture showing and offers the button again.
    // One that is stopped does not come through here; StopReplay brings the button back then.
    player->OnFinished = [h = Handle<IBlankPageSelection>(this)] {
        IBlankPageSelection* t = h.Get();
        if (ui::Button* b = t ? t->m_PlayButton.Get() : nullptr) b->gameObject()->SetActive(true);
    };
}

void IBlankPageSelection::Bind(std::shared_ptr<BlankPageData> record, BlankPageSelectionPopup* popup) {
    BlankPage = std::move(record);
    _pageConfig = BlankPage;
    // Runs after BlankPage is set, so the play button follows the new record, and before the image
    // is cleared below, because stopping a replay puts the previous page's sprite back.
    StopReplay();
    m_Popup = popup;
    if (ui::Image* image = m_PageImage.Get()) {
        image->sprite = {};
        image->color = Color::Clear();
    }
    // A tile is reused for other pages, so the earlier routine must end first; left running, it
    // could put the old page's icon on the new one.
    m_Loading.Stop();
    m_Loading = StartRoutine(LoadingRoutine());
}

Routine IBlankPageSelection::LoadingRoutine() {
    if (!m_FrameLoading || !m_PageImage || !BlankPage) co_return;
    m_FrameLoading->Show();
    std::string version;
    const std::string path = IconFile(*BlankPage, version);
    if (path.empty()) co_return;  // a path outside the data folder: no icon, the spinner turns
    std::string key = ThumbnailCache::Key(path, version);
    // The icon comes from the workers a few frames later. A page without an
    // icon file keeps its spinner; its file is looked for again now and then
    // (the writer may still be at it).
    for (int frame = 0;; ++frame) {
        // Looked up again on every turn, because the popup or the image can be destroyed while the
        // routine is suspended.
        BlankPageSelectionPopup* popup = m_Popup.Get();
        ui::Image* image = m_PageImage.Get();
        if (!popup || !image) co_return;
        ThumbnailCache& thumbnails = popup->Thumbnails();
        // Asked again each frame until the texture is there; only then is the spinner hidden and
        // the routine over.
        if (std::shared_ptr<Texture> icon = thumbnails.Get(path, version)) {
            image->sprite = Sprite::Whole(std::move(icon));
            image->color = Color::White();
            if (FrameLoading* f = m_FrameLoading.Get()) f->Hide();
            co_return;
        }
        // The remainder is 29 on frames 29, 59, 89 and so on, so the disk is looked at about twice
        // a second at 60 frames a second, and only after a load has failed.
        if (thumbnails.IsFailed(key) && frame % 30 == 29) {
            std::string now;
            IconFile(*BlankPage, now);
            // An unchanged mark means the same file would fail again. A changed one, as from
            // "none" to a size and time, makes a new key, and the next turn of the loop asks for
            // the icon afresh.
            if (now != version) {
                version = now;
                key = ThumbnailCache::Key(path, version);
            }
        }
        co_await EndOfFrame{};
    }
}

void IBlankPageSelection::OnButtonClick() {
    // The first tap on a replaying tile only stops the replay; it takes another to open the page.
    if (ReplayPlayer* p = m_Player.Get(); p && p->IsPlaying()) {
        StopReplay();
        return;
    }
    PlaySFX(AudioClipName::AnyButton);
    BlankPageSelectionPopup* popup = m_Popup.Get();
    // A copy, so the scene to go to can still be read after the popup is hidden; without a popup
    // the defaults serve.
    const BlankPageSelectionConfig config = popup ? popup->Config : BlankPageSelectionConfig{};
    // Set before the fade begins, because the drawing scene reads its page when it is built:
    // BuildNormalColorDrawing makes a new page if CurrentBlankPage is empty.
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
        // OnDisable sets m_ScrollListener back to 0, so each enabling adds the listener once and
        // no second one piles up.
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

void BlankPageSelectionPopup::AttachInputLayer() {
    // The back key closes the popup while it is the top layer.
    ModalLayer::Attach(m_Popup.Get(), InputLayer::Popup, [h = Handle<BlankPageSelectionPopup>(this)] {
        // Does the same as the close button, so sound, banner, tracking and input are handled
        // alike; a popup that is already hidden ignores the key.
        if (BlankPageSelectionPopup* p = h.Get(); p && p->IsShown()) p->OnClose();
    });
}

Routine BlankPageSelectionPopup::ScrollReset() {
    co_await NextFrame{};
    co_await SweepScrollbar(m_Scrollbar, m_LastScrollValue);
}

void BlankPageSelectionPopup::OnScroll(float value) { PlayScrollSound(value, m_LastScrollValue, SCROLL_SOUND_STEP, m_ScrollView.Get()); }

InactiveDetection* BlankPageSelectionPopup::Detection() {
    // Searched for again only when the handle is empty, as when the object it held has gone. The
    // result can still be null, and callers test for it.
    if (!m_InactiveDetection) m_InactiveDetection = World::FindObjectOfType<InactiveDetection>();
    return m_InactiveDetection.Get();
}

void BlankPageSelectionPopup::EnableInput(bool enable) {
    if (InputManager* input = InputManager::Instance()) input->Enable(enable);
}

ThumbnailCache& BlankPageSelectionPopup::Thumbnails() {
    if (!m_Thumbnails) {
        ThumbnailSettings settings;
        // The icon window at its largest on screen (4:3 tablets scale the popup up).
        settings.boxWidth = int(GRID.Icon().x * 1.45f);
        settings.boxHeight = int(GRID.Icon().y * 1.45f);
        // Made on first use and kept, so the tiles share one cache and an icon already loaded can
        // serve a tile that scrolls back into view.
        m_Thumbnails = std::make_unique<ThumbnailCache>(settings);
    }
    return *m_Thumbnails;
}

void BlankPageSelectionPopup::BindTile(SceneObject* object, int index) {
    auto* tile = object->GetComponent<IBlankPageSelection>();
    // An index past the records leaves the tile unbound rather than reading outside the list.
    if (!tile || !m_BlankPageDatas || index >= int(m_BlankPageDatas->BlankPageDatas.size())) return;
    const std::shared_ptr<BlankPageData>& record = m_BlankPageDatas->BlankPageDatas[size_t(index)];
    // A missing record is allowed for: the name ends in 0, Bind hides the play button and the
    // loading routine returns at once.
    object->SetName(Config.TileName + "/" + std::to_string(record ? record->ID : 0));
    tile->m_Index = index;
    tile->Bind(record, this);
    // Finds the first tile with a higher index and inserts before it, so the list stays in page
    // order whichever way the user scrolls: with 2, 3 and 5 bound, 4 goes in before 5 and 1 goes
    // to the front.
    auto at = std::find_if(m_BlankPageDataList.begin(), m_BlankPageDataList.end(),
                           [index](const Handle<IBlankPageSelection>& t) { return t && t->m_Index > index; });
    m_BlankPageDataList.emplace(at, tile);
}

void BlankPageSelectionPopup::UnbindTile(SceneObject* object, int) {
    auto* tile = object->GetComponent<IBlankPageSelection>();
    // Clears out handles to destroyed tiles along with this one.
    std::erase_if(m_BlankPageDataList, [tile](const Handle<IBlankPageSelection>& t) { return !t || t.Get() == tile; });
    if (tile) {
        tile->m_Index = -1;
        // Emptied before StopReplay, which then hides the play button instead of showing it for
        // the page that left.
        tile->BlankPage = nullptr;
        tile->_pageConfig = nullptr;
        tile->StopReplay();
    }
    // A pooled tile answers to no page's name.
    object->SetName(Config.TileName);
}

void BlankPageSelectionPopup::Show() {
    PlaySFX(AudioClipName::OpenPopup);
    // Input stays off while the popup is up; OnClose turns it on again.
    EnableInput(false);
    // Icons missing at the last showing may have been written since.
    if (m_Thumbnails) m_Thumbnails->ForgetFailed();
    LoadAllPages();
    if (SceneObject* p = m_Popup.Get()) p->SetActive(true);
    // The count was set above while the popup was still inactive, so the list is refreshed once it
    // is showing.
    if (ui::VirtualList* list = m_List.Get()) list->Refresh();
    m_ScrollRoutine.Stop();
    m_ScrollRoutine = StartRoutine(ScrollReset());
    if (InactiveDetection* d = Detection()) d->Stop();
}

void BlankPageSelectionPopup::Hide() {
    // Only takes the popup off the screen. Input and inactivity tracking come back in OnClose; the
    // other two callers, OnButtonClick and OnNewCanvas, go on to another scene.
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
    // A damaged index is kept aside and rebuilt from the page files, so the
    // popup always opens whole; a missing or empty one leaves the tiles as they are.
    PageIndexLoad read = PageIndexFile(*Config.Kind).Load();
    // Without a root the records read earlier stay in use. Only an unreadable index is logged as
    // an error; a missing or empty one is an ordinary case, as before the first page is saved.
    if (!read.root) {
        if (read.status == PageIndexStatus::Unreadable) Log::Error("The page index could not be read");
        return;
    }
    m_BlankPageDatas = read.root;
    // Shares the records with the rest of the game: for free drawing this is
    // GameDataContainer::BlankPageRootData, from which BuildNormalColorDrawing numbers a new page
    // when it starts without one.
    if (Config.RootData) *Config.RootData = read.root;
    const int count = int(m_BlankPageDatas->BlankPageDatas.size());
    if (m_SizeContent) m_SizeContent(content, count);
    // The tiles are bound again to the records read now, as they come into view.
    if (ui::VirtualList* list = m_List.Get()) list->SetCount(count);
}

void BlankPageSelectionPopup::OnNewCanvas() {
    std::shared_ptr<BlankPageData> page = BlankPageIndex::NewPage(*Config.Kind, m_BlankPageDatas.get());
    // No number left for a new page (logged): the popup stays as it is.
    if (!page) return;
    // The new page is handed over the same way as a chosen one in OnButtonClick, and likewise
    // before the fade.
    if (Config.CurrentPage) *Config.CurrentPage = page;
    AppData::SelectedPageConfig = page;
    Hide();
    PlaySFX(AudioClipName::AnyButton);
    FadeTo(Config.DrawingScene);
}

// ---------------------------------------------------------------- the free drawing popup

PagePath NormalDrawingSelection::DefaultPath() { return PagePath(std::string(Constants::BLANK_PAGE_JSON_PATH), 0); }

NormalDrawingSelection::NormalDrawingSelection() {
    // Filled in by the constructor because the popup's builder reads Config before the root is
    // activated. LoadAllPages and OnNewCanvas use Kind without a test, so a popup of this kind
    // must set it.
    Config.Kind = &PageIndexFile::BlankPages();
    Config.DrawingScene = SceneName::NormalColorDrawing;
    Config.CurrentPage = &GameDataContainer::CurrentBlankPage;
    Config.RootData = &GameDataContainer::BlankPageRootData;
    Config.TileName = "IBlankPageSelection";
}

void NormalDrawingSelection::Awake() {
    // A second popup still hides itself and attaches its input layer, but leaves the registered
    // name to the first.
    const bool first = ClaimInstance(this);
    // Hides the popup's visible part and not the object this component sits on, so the component
    // stays active and can answer Show.
    if (SceneObject* p = m_Popup.Get()) p->SetActive(false);
    AttachInputLayer();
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
    // Kept inactive until the parts are in place, because Awake hides m_Popup and attaches the
    // input layer to it.
    root->SetActive(false);
    auto* popup = root->AddComponent<NormalDrawingSelection>();
    BuildBlankPagePopupObjects(root, popup);
    root->SetActive(true);
    // Null when another popup holds the instance, so a caller never gets one that is not in
    // charge.
    return Instance() == popup ? popup : nullptr;
}

void BuildBlankPagePopupObjects(SceneObject* root, BlankPageSelectionPopup* popup) {
    Handle<BlankPageSelectionPopup> self(popup);
    const PagePopupFrame frame = MakePagePopupFrame(root, popup->Config.Title, GRID, [self] {
        if (BlankPageSelectionPopup* p = self.Get()) p->OnClose();
    });
    // Slot 0 belongs to this card, which is why TileRect and SizeContent count one further than
    // the records.
    SceneObject* newPage = PlaceUI("OnNewCanvas", frame.Content, {0.5f, 1}, GRID.Slot(0), GRID.Tile());
    auto* newCard = AddImage(newPage, Picture("ui/popup/page_tile_new.png"));
    auto* newButton = newPage->AddComponent<ui::Button>();
    newButton->targetGraphic = newCard;
    newButton->onClick.AddListener([self] {
        if (BlankPageSelectionPopup* p = self.Get()) p->OnNewCanvas();
    });

    popup->m_Popup = frame.Backdrop;
    popup->m_ScrollView = frame.Scroll;
    popup->m_Content = frame.Content;
    // The list's callbacks below read m_BlankPagePrefab and m_TileRect through the popup at each
    // call, so a popup that replaces them after this gets its own tiles and layout.
    popup->m_BlankPagePrefab = MakeTile;
    popup->m_TileRect = TileRect;
    popup->m_SizeContent = SizeContent;
    popup->m_List = frame.View->AddConfigured<ui::VirtualList>([&](ui::VirtualList& list) {
        list.m_Viewport = frame.Viewport;
        list.m_Content = frame.Content->GetComponent<RectTransform>();
        list.m_ItemRect = [self](int index) {
            BlankPageSelectionPopup* p = self.Get();
            // An empty Rect when the popup has gone or has no layout.
            return p && p->m_TileRect ? p->m_TileRect(index) : Rect{};
        };
        list.m_Template = [self](SceneObject* parent) -> SceneObject* {
            BlankPageSelectionPopup* p = self.Get();
            // No tile is made when the popup is gone or has no maker; the list then gets null.
            IBlankPageSelection* tile = p && p->m_BlankPagePrefab ? p->m_BlankPagePrefab(parent) : nullptr;
            return tile ? tile->gameObject() : nullptr;
        };
        list.m_Bind = [self](SceneObject* tile, int index) {
            if (BlankPageSelectionPopup* p = self.Get()) p->BindTile(tile, index);
        };
        // Undoes the binding when a tile leaves the view, so it can be bound again to another
        // page.
        list.m_Unbind = [self](SceneObject* tile, int index) {
            if (BlankPageSelectionPopup* p = self.Get()) p->UnbindTile(tile, index);
        };
    });
}

}  // namespace kivvo
