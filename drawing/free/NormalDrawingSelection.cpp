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
#include "drawing/common/PageGrid.h"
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

Sprite Picture(const std::string& path) { return Sprite::Whole(Texture::LoadAsset(path)); }

using ui::AddImage;

// Three big cards a row.
const PageGrid GRID{.TileScale = 0.8f, .Columns = 3, .Gap = {40, 34}, .Top = 20, .Panel = {1360, 860}, .ViewHeight = 640};

IBlankPageSelection* MakeTile(SceneObject* content) {
    const PageTile tile = MakePageTile("IBlankPageSelection", content, GRID, {0, 0}, "ui/popup/page_tile.png", "PageImage");
    return tile.Object->AddConfigured<IBlankPageSelection>([&](IBlankPageSelection& t) {
        t.m_FrameLoading = tile.Loading;
        t.m_PageSelectionButton = tile.Button;
        t.m_PageImage = tile.Icon;
    });
}

void LayOut(SceneObject* content, const std::vector<IBlankPageSelection*>& tiles) {
    int slot = 1;
    for (IBlankPageSelection* t : tiles) {
        if (!t) continue;
        t->gameObject()->GetComponent<RectTransform>()->SetAnchoredPosition(GRID.Slot(slot++));
    }
    content->GetComponent<RectTransform>()->SetHeight(GRID.ContentHeight(slot));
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
    const PagePopupFrame frame = MakePagePopupFrame(root, popup->Config.Title, GRID, [self] {
        if (BlankPageSelectionPopup* p = self.Get()) p->OnClose();
    });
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
    popup->m_BlankPagePrefab = MakeTile;
    popup->m_Layout = LayOut;
}

}  // namespace kivvo
