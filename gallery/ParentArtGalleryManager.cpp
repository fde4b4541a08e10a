// The parents' art gallery: frames with save, share and delete.
#include "gallery/ParentArtGalleryManager.h"

#include "drawing/common/ReplayAnimation.h"
#include "drawing/common/ReplayPlayer.h"

#include <algorithm>
#include <system_error>

#include "core/Extension.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/MultiResolution.h"
#include "core/PageIndexFile.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/PhotoGallery.h"
#include "engine/storage/FileWriter.h"
#include "gallery/KidFrame.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsManager.h"

namespace kivvo {

namespace {
namespace fs = std::filesystem;

// Without a SoundManager the clip is simply skipped, so the tap handlers below can call this first
// and still do their work in a run with no sound.
void PlayEffect(std::string_view clip) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySFX(clip, false, 1);
}
void Progress(ProgressionStatus status, std::string_view text) {
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->TriggerProgressEvent(status, text);
}
// Shows an OK box, which the gallery closes again in OnYesRateAllowOKTriggered. Without a box the
// text goes to the log, so the outcome of a save or share leaves a trace either way.
void TellParent(const std::string& text) {
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->ShowMessageBox(MessageBoxTye::OK, text);
    else Log::Warning("Parents' gallery: no message box for: " + text);
}
}  // namespace

const std::string ParentFrame::SHARE_DRAWING_MESSAGE =
    "My baby is having a lot of fun with Kivvo as they draw and color! I'm sure your baby will love it too! Come "
    "develop their inner creativity with Kivvo Drawing and Coloring! \n"
    "Kivvo Drawing and Coloring is full of fun, enjoyment and would help improve your kid's creativity! Download now!";

// ---------------------------------------------------------------- frame

void ParentFrame::Awake() {
    // An empty Android identifier, or an iOS number of zero or less, gives an empty link rather
    // than a store address with nothing behind it. Both links go into the message built here once,
    // which every share from this frame then reuses.
    m_AndroidAppLink = AndroidAppIdentifier.empty() ? std::string() : ANDROID_URL() + AndroidAppIdentifier;
    m_IOSAppLink = iOSAppID > 0 ? IOS_URL() + std::to_string(iOSAppID) : std::string();
    m_ShareMsg = SHARE_DRAWING_MESSAGE + StoreLinkLines(m_AndroidAppLink, m_IOSAppLink);
}

// Works on the path's text alone and never touches the disk. With no folder above the album the
// album stands alone: "ArtGallery/a.png" gives "ArtGallery", and a bare "a.png" gives an empty
// string.
std::string ParentFrame::ShownFolder(const std::string& savedPath) {
    const fs::path album = fs::path(savedPath).parent_path();
    const fs::path holder = album.parent_path().filename();
    return holder.empty() ? album.filename().string() : (holder / album.filename()).string();
}

std::string ParentFrame::SavedText(const std::string& savedPath) {
    std::string notice = PhotoGallery::Get().SavedNotice(savedPath);
    return notice.empty() ? SAVED_TO + ShownFolder(savedPath) : notice;
}

// Runs again each time the frame is given another picture, so whatever depends on the picture is
// set afresh here. A null record returns at once and leaves the frame as it was.
void ParentFrame::SetupIcon(std::shared_ptr<GalleryIcon> record, IconLoader* loader) {
    if (!record) return;
    // `data` points into the record, which HangIcon takes over further down. What is needed after
    // that call is copied into members first; the share button's test therefore reads m_ImagePath,
    // not `data`.
    const BoardImageData& data = record->Data;
    m_BlankPage = data.BlankPage;
    m_DrawingType = data.DrawingType;
    m_ImagePath = data.IconPath.string();
    if (ui::Button* del = m_DeleteBtn.Get()) del->gameObject()->SetActive(data.ShouldDelete);
    if (ui::Button* replay = m_SaveReplayButton.Get()) {
        // The same preference as Page(): the colouring page if there is one, else the drawing's
        // own record. With neither, or with no replay, the button is hidden.
        IPageConfig* page = data.Page ? data.Page.get() : data.BlankPage.get();
        replay->gameObject()->SetActive(page && HasReplay(page));
    }
    SceneObject* buttons = m_BtnParent.Get();
    // The buttons' resting place is read only once, before any shift. Reading it at each set-up
    // would add the shifts up: from base 10, a look with RotationZ 3 gives 16, and a next one with
    // -2 must give 6, not 12.
    if (buttons && !m_HasButtonsBase) {
        m_ButtonsBaseX = buttons->localPosition.x;
        m_HasButtonsBase = true;
    }
    const FrameImageData* look = HangIcon(std::move(record), loader);
    if (buttons) buttons->localPosition.x = m_ButtonsBaseX + (look ? 2 * look->RotationZ : 0);
    if (ui::Button* share = m_ShareButton.Get()) {
        std::error_code ec;
        // A file that is merely missing gives false with no error, and the button is disabled.
        // `ec` is set only when the test itself failed; the button then keeps the state it had.
        const bool exists = !m_ImagePath.empty() && fs::exists(m_ImagePath, ec);
        if (ec) Log::Errorf("Parents' gallery: cannot test {}: {}", m_ImagePath, ec.message());
        else share->SetInteractable(exists);
    }
}

void ParentFrame::OnImageClick() {
    PlayEffect("OpenPopup");
    DrawingImageFullScreen* viewer = DrawingImageFullScreen::Instance();
    if (!viewer) return;
    viewer->Show();
    const ui::Image* image = m_IconImage.Get();
    if (m_Icon) viewer->ShowPicture(m_Icon->Data, image ? image->sprite : Sprite{});
}

// The loading indicator goes up before the file is read and is handed to the gallery at the end,
// whether or not the read worked. With no gallery the handle is released when this returns.
void ParentFrame::OnDownloadImage() {
    PlayEffect("AnyButton");
    LoadingHandle loading;
    if (Loading* l = Loading::Instance()) loading = l->Show();
    const ui::Image* icon = m_IconImage.Get();
    const std::string fileName = (icon ? icon->gameObject()->name() : std::string("KivvoDrawing")) + ".png";
    // The whole picture is saved, read again from its file (the frame keeps a small copy).
    std::optional<Image> picture = m_Icon ? IconLoader::LoadFull(m_Icon->Data) : std::nullopt;
    if (!picture) {
        Log::Error("Parents' gallery: the picture to save cannot be read");
        Log::Info("False ");
        Progress(ProgressionStatus::Start, AnalyticsHelper::PICTURE_DOWNLOADED_BY_PARENT);
        TellParent(std::string(NOT_SAVED) + "its file cannot be read.");
    } else {
        // The callback captures nothing of the frame and calls only static or free functions, so
        // it does not matter if the frame shows another picture, or is gone, when the answer
        // comes. `detail` is the saved path on success and the reason on failure.
        PhotoGallery::Get().SaveImageToGallery(*picture, FOLDER_NAME, fileName, [](bool success, const std::string& detail) {
            Log::Info(std::string(success ? "True" : "False") + " " + detail);
            Progress(ProgressionStatus::Start, AnalyticsHelper::PICTURE_DOWNLOADED_BY_PARENT);
            TellParent(success ? SavedText(detail) : NOT_SAVED + detail + ".");
        });
    }
    if (ParentArtGalleryManager* m = m_Manager.Get()) m->HideLoadingAfter(HIDE_LOADING_DELAY, std::move(loading));
}

std::shared_ptr<IPageConfig> ParentFrame::Page() const {
    if (!m_Icon) return nullptr;
    if (m_Icon->Data.Page) return m_Icon->Data.Page;
    return m_Icon->Data.BlankPage;
}

// Turns the strokes path into a flat file name: the extension becomes .png, then each '/' becomes
// '-', so pages from different folders share one folder without subfolders. generic_string() gives
// '/' on every platform, which the replacement relies on. The result is also the key by which
// CancelAnimationsOf finds a page's animations, so a change here affects both uses.
std::string ParentFrame::SharedAnimationPath(IPageConfig* page) {
    PersistentPath strokes;
    if (!page || !Extensions::HasUserStrokesPath(page, strokes) || !strokes.IsSafe()) return {};
    std::string name = fs::path(strokes.LocalPath()).replace_extension(".png").generic_string();
    std::replace(name.begin(), name.end(), '/', '-');
    return std::string(SHARE_FOLDER) + "/" + name;
}

// Only a replay that cannot be started is reported here. One that starts and fails later is
// reported by Deliver, so the parent is told once in either case.
void ParentFrame::OnSaveReplay() {
    PlayEffect("AnyButton");
    const ui::Image* icon = m_IconImage.Get();
    ParentArtGalleryManager::AnimationRequest request;
    request.use = ParentArtGalleryManager::AnimationUse::Save;
    request.page = Page();
    request.glow = m_DrawingType == DrawingType::NeonColor;
    request.fileName = (icon ? icon->gameObject()->name() : std::string("KivvoDrawing")) + " drawn.png";
    ParentArtGalleryManager* m = m_Manager.Get();
    if (!m || !request.page || !m->MakeAnimation(std::move(request))) {
        Log::Error("Parents' gallery: the replay to save cannot be made");
        TellParent(std::string(NOT_SAVED) + "how it was drawn cannot be read.");
    }
}

void ParentFrame::OnShareImage() {
    PlayEffect("AnyButton");
    // Tested before anything is made, so the parent does not wait for an animation that could not
    // be shared afterwards.
    if (!AppShareManager::Instance()) {
        Log::Warning("Parents' gallery: no share service in this run");
        TellParent(NOT_SHARED);
        return;
    }
    std::shared_ptr<IPageConfig> page = Page();
    const PersistentPath target(SharedAnimationPath(page.get()));
    // The still picture is shared at once when the drawing cannot be replayed. The same fallback
    // is used below when the animation cannot start, and in Deliver when it starts but yields no
    // file.
    if (!page || !target.IsSafe() || !HasReplay(page.get())) {
        ShareFile(m_ImagePath, m_ShareMsg);
        return;
    }
    ParentArtGalleryManager::AnimationRequest request;
    request.use = ParentArtGalleryManager::AnimationUse::Share;
    request.page = page;
    request.glow = m_DrawingType == DrawingType::NeonColor;
    // The icon's path and the message travel with the request because the animation takes many
    // frames; by its end this frame may show another picture or be gone, and Deliver works from
    // the request alone.
    request.iconPath = m_ImagePath;
    request.message = m_ShareMsg;
    ParentArtGalleryManager* m = m_Manager.Get();
    if (!m || !m->MakeAnimation(std::move(request))) {
        Log::Error("Parents' gallery: the replay to share cannot be made; the picture is shared");
        ShareFile(m_ImagePath, m_ShareMsg);
    }
}

// Static, because Deliver also calls it when the frame that asked may no longer exist.
void ParentFrame::ShareFile(const std::string& path, const std::string& message) {
    Log::Info("image path " + path);
    AppShareManager* share = AppShareManager::Instance();
    if (!share) {
        Log::Warning("Parents' gallery: no share service in this run");
        TellParent(NOT_SHARED);
        return;
    }
    // Counted only once the share sheet has opened; a sheet that could not
    // start (no mail program) is told to the parent instead.
    share->ShareImage(path, GameDataContainer::PreviousShareImagepath, SHARE_DRAWING_SUBJECT, message,
                      [](ShareResultKind result, const std::string&) {
                          if (result == ShareResultKind::Failed) TellParent(NOT_SHARED);
                          else Progress(ProgressionStatus::Complete, AnalyticsHelper::PICTURE_SHARED_BY_PARENT);
                      });
    // Set after the call, which is given the path of the share before this one.
    GameDataContainer::PreviousShareImagepath = path;
}

// Drawings of other types return before the sound, so a tap on them does nothing at all. For the
// two allowed types nothing is deleted yet: DeleteConfirmed runs only after the question's OK.
void ParentFrame::OnDelete() {
    if (m_DrawingType != DrawingType::NeonColor && m_DrawingType != DrawingType::NormalColor) return;
    PlayEffect("AnyButton");
    if (ParentArtGalleryManager* m = m_Manager.Get()) m->AskToDelete(this);
    else Log::Error("Parents' gallery: no gallery to ask before deleting; nothing deleted");
}

// Reached from DeleteQuestion once the parent has agreed. The delete must stay the last step: it
// ends by giving the frame back to its pool or destroying it, so no member may be used afterwards.
void ParentFrame::DeleteConfirmed() {
    Progress(ProgressionStatus::Complete, AnalyticsHelper::PICTURE_DELETED_BY_PARENT);
    if (m_DrawingType == DrawingType::NeonColor) DeleteNeonPage();
    else if (m_DrawingType == DrawingType::NormalColor) DeleteNormalDrawing();
}

void ParentFrame::DeleteNormalDrawing() { DeletePage(false); }
void ParentFrame::DeleteNeonPage() { DeletePage(true); }

// Order matters here: the record leaves the index in memory, queued writes finish, the files go,
// running animations of the page stop, the strokes and shared animation are queued for removal,
// the index is written, and only then does the picture leave the wall. A file that cannot be
// deleted is logged and does not stop the rest.
void ParentFrame::DeletePage(bool neon) {
    if (!m_BlankPage) return;
    const PageIndexFile index(neon ? PageIndexFile::NeonPages() : PageIndexFile::BlankPages());
    // A reference to the game's shared pointer, not a copy: an index loaded below becomes the one
    // in memory for the rest of the game.
    std::shared_ptr<BlankPageRootData>& root =
        neon ? GameDataContainer::NeonPageRootData : GameDataContainer::BlankPageRootData;
    // Without an index in memory (the scene opened on its own) the file's is
    // taken, so writing it back cannot wipe the other pages.
    if (!root) {
        PageIndexLoad loaded = index.Load();
        root = loaded.root ? loaded.root : std::make_shared<BlankPageRootData>();
    }
    auto& list = root->BlankPageDatas;
    // Pages are matched by ID, not by pointer, since an index just read from its file holds other
    // objects than m_BlankPage. The loop must stop after the erase, which invalidates its
    // iterator.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it && (*it)->ID == m_BlankPage->ID) {
            list.erase(it);
            break;
        }
    // Writes of this page still queued would bring its files back.
    FileWriter::Shared().Drain();
    for (const PersistentPath& p : {m_BlankPage->UserIconPath(), m_BlankPage->UserSavePath()}) {
        if (!p.IsSafe()) continue;
        std::error_code ec;
        // A file that does not exist is no error for fs::remove, so a page without a saved icon
        // causes no warning.
        fs::remove(p.FullPath(), ec);
        if (ec) Log::Warningf("Parents' gallery: cannot delete {}: {}", p.FullPath().string(), ec.message());
    }
    // An animation of it still being made would share or write it again.
    if (ParentArtGalleryManager* m = m_Manager.Get()) m->CancelAnimationsOf(SharedAnimationPath(m_BlankPage.get()));
    // Then how it was drawn, and its animation if it was shared, in the writer's order.
    for (const PersistentPath& p :
         {m_BlankPage->UserStrokesPath(), PersistentPath(SharedAnimationPath(m_BlankPage.get()))})
        if (p.IsSafe()) FileWriter::Shared().Remove(p.FullPath());
    // A failed write is only logged; the picture still leaves the wall, because its files have
    // already been dealt with.
    if (!index.Save(*root)) Log::Errorf("Parents' gallery: cannot write {}", index.Path().string());
    // The frame goes back to its row's pool; the row closes up.
    if (ParentArtGalleryManager* m = m_Manager.Get()) m->OnPictureDeleted(PictureIndex());
    else SceneObject::Destroy(gameObject());
}

// ---------------------------------------------------------------- gallery

bool ParentArtGalleryManager::MakeAnimation(AnimationRequest request) {
    // Worked out for saves too, although only a share writes to it: it is the key that lets a
    // deleted page cancel its animations of either kind. An empty path, which a null page also
    // gives, refuses the request.
    const std::string sharedPath = ParentFrame::SharedAnimationPath(request.page.get());
    if (sharedPath.empty()) return false;
    std::unique_ptr<ReplayAnimation> job =
        ReplayAnimation::Start(request.page, {48, 0.5f, request.glow}, m_AnimateOnThread);
    if (!job) return false;
    auto a = std::make_unique<Animation>();
    a->request = std::move(request);
    a->job = std::move(job);
    a->sharedPath = sharedPath;
    // Taken only once the job has started, so a refused request leaves no indicator up. Each
    // animation holds its own handle until it is delivered or cancelled.
    if (Loading* l = Loading::Instance()) a->loading = l->Show();
    m_Animations.push_back(std::move(a));
    return true;
}

// Stops saves as well as shares of the page, since both carry the path. Erasing an entry destroys
// its job and its loading handle, and Deliver is never called for it, so the parent gets no
// message.
void ParentArtGalleryManager::CancelAnimationsOf(const std::string& sharedPath) {
    if (sharedPath.empty()) return;
    const auto gone = std::remove_if(m_Animations.begin(), m_Animations.end(),
                                     [&](const std::unique_ptr<Animation>& a) { return a->sharedPath == sharedPath; });
    if (gone == m_Animations.end()) return;
    Log::Infof("Parents' gallery: the animation of {} is not made: the drawing was deleted", sharedPath);
    m_Animations.erase(gone, m_Animations.end());  // each job stops and cleans up as it goes
}

// Steps each animation once a frame and delivers those that have ended. After an erase `i` stays
// put, because the next entry has moved into its place: when entry 1 of 0, 1, 2 ends, the old 2
// becomes 1 and is stepped next.
void ParentArtGalleryManager::Update() {
    for (size_t i = 0; i < m_Animations.size();) {
        if (m_Animations[i]->job->Step() == ReplayAnimation::State::Making) {
            ++i;
            continue;
        }
        // Taken out of the list before delivery, so the local owner keeps it alive even if
        // something called from Deliver changes m_Animations.
        std::unique_ptr<Animation> ended = std::move(m_Animations[i]);
        m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
        Deliver(*ended);
    }
}

void ParentArtGalleryManager::Deliver(Animation& a) {
    // Read before the job is released two lines down. The indicator is released there too, ahead
    // of any message box or share sheet.
    const bool cancelled = a.job->state() == ReplayAnimation::State::Cancelled;
    std::optional<std::vector<uint8_t>> file = a.job->Take();
    a.job.reset();
    a.loading.reset();
    if (cancelled) return;  // its scene went (logged): nobody is waiting for it
    if (a.request.use == AnimationUse::Save) {
        if (!file) {
            Log::Error("Parents' gallery: the replay to save cannot be made");
            TellParent(std::string(ParentFrame::NOT_SAVED) + "how it was drawn cannot be read.");
            return;
        }
        PhotoGallery::Get().SaveFileToGallery(std::move(*file), ParentFrame::FOLDER_NAME, a.request.fileName,
                                              [](bool success, const std::string& detail) {
                                                  Log::Info(std::string(success ? "True" : "False") + " " + detail);
                                                  TellParent(success ? ParentFrame::SavedText(detail)
                                                                     : ParentFrame::NOT_SAVED + detail + ".");
                                              });
        return;
    }
    if (!file) {
        Log::Error("Parents' gallery: the replay to share cannot be made; the picture is shared");
        ParentFrame::ShareFile(a.request.iconPath, a.request.message);
        return;
    }
    // Shared once it is whole on disk (the writer answers on the main thread).
    const std::string path = PersistentPath(a.sharedPath).FullPath().string();
    // `path` and the message are copied into the callback because the Animation is destroyed as
    // soon as Update moves on, while the writer answers later.
    FileWriter::Shared().Write(path, std::move(*file), [path, message = a.request.message](bool ok) {
        if (ok) return ParentFrame::ShareFile(path, message);
        Log::Errorf("Parents' gallery: the animated picture {} could not be written", path);
        TellParent(ParentFrame::NOT_SHARED_ANIMATION);
    });
}

void ParentArtGalleryManager::Awake() {
    GalleryWall::Awake();
    // A list supplied during scene set-up is kept; the standard one is used only when none was
    // given.
    if (!m_ColoringPageList) m_ColoringPageList = [] { return GalleryPictures::ColoringPageList(); };
}

// Two listeners share the message box and tell its answers apart by kind: the gallery takes the OK
// box, m_DeleteQuestion the OKCancel one. OnDisable must remove both, as the box is given plain
// pointers to them.
void ParentArtGalleryManager::OnEnable() {
    EventRegister::EventStartListening<FadeInCompleted>(this);
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) {
        box->AddIMessageEvent(this);
        box->AddIMessageEvent(&m_DeleteQuestion);
    }
}

void ParentArtGalleryManager::OnDisable() {
    // Nobody is left to be told: the animations being made stop, unwritten.
    if (!m_Animations.empty())
        Log::Infof("Parents' gallery: {} animation(s) not made: the gallery closed", m_Animations.size());
    m_Animations.clear();
    EventRegister::EventStopListening<FadeInCompleted>(this);
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) {
        box->RemoveIMessageEvent(this);
        box->RemoveIMessageEvent(&m_DeleteQuestion);
        // An open question is withdrawn, since nobody listens for its answer any more. The frame
        // Close returns is ignored, so nothing is deleted.
        if (m_DeleteQuestion.asked) m_DeleteQuestion.Close(MessageBoxTye::OKCancel);
    }
    GalleryWall::OnDisable();
}

void ParentArtGalleryManager::OnDestroy() {
    m_Animations.clear();
    GalleryWall::OnDestroy();
}

void ParentArtGalleryManager::AskToDelete(ParentFrame* frame) {
    CommonMessageBoxManager* box = CommonMessageBoxManager::Instance();
    if (!box) {
        Log::Error("Parents' gallery: no message box to ask before deleting; nothing deleted");
        return;
    }
    // One question at a time: a second tap while it is up changes nothing.
    if (m_DeleteQuestion.asked) return;
    // The page is kept beside the frame so that Close can tell whether the frame still shows the
    // picture the parent was asked about.
    m_DeleteQuestion.frame = frame;
    m_DeleteQuestion.page = frame ? frame->m_BlankPage : nullptr;
    m_DeleteQuestion.asked = true;
    box->ShowMessageBox(MessageBoxTye::OKCancel, DELETE_QUESTION);
}

// Returns the frame only if it still exists and still shows the page asked about. If the question
// was for page A and the frame has since been given page B, the result is null and an OK deletes
// nothing. The state is cleared before the box is hidden, so the question cannot be answered
// twice.
ParentFrame* ParentArtGalleryManager::DeleteQuestion::Close(MessageBoxTye kind) {
    asked = false;
    ParentFrame* f = frame.Get();
    if (f && f->m_BlankPage != page) f = nullptr;  // the frame shows another picture by now
    frame = {};
    page.reset();
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->HideMessageBox(kind);
    return f;
}

void ParentArtGalleryManager::DeleteQuestion::OnYesRateAllowOKTriggered(MessageBoxTye kind, ButtonType button) {
    // `asked` keeps out answers to an OK/Cancel box that this gallery did not open.
    if (kind != MessageBoxTye::OKCancel || button != ButtonType::OK || !asked) return;
    // Close comes first because it compares the frame's page, and the delete gives the frame away.
    if (ParentFrame* f = Close(kind)) f->DeleteConfirmed();
}

void ParentArtGalleryManager::DeleteQuestion::OnNoCancelDontAllowTriggered(MessageBoxTye kind, ButtonType) {
    if (kind != MessageBoxTye::OKCancel || !asked) return;
    Close(kind);
}

void ParentArtGalleryManager::Start() {
    // Multiplies the scale already there, so it must run only once: with a factor of 0.8, a second
    // pass would leave 0.64.
    if (SceneObject* canvas = m_ArtGalleryCanvas.Get()) canvas->localScale = canvas->localScale * MultiResolution::ScaleFactor;
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeOutScreen();
    if (SoundManager* s = SoundManager::Instance()) s->PlayBackGroundMusic("ArtGalleryBG", 1);
    Setup();
}

// Collects the pictures, shuffles them and hangs them in two rows. The shuffle has to come before
// HangPictures, which takes the list in its final order.
void ParentArtGalleryManager::Setup() {
    const auto coloring = m_ColoringPageList ? m_ColoringPageList() : std::vector<std::shared_ptr<IPageConfig>>{};
    for (auto& data : GalleryPictures::CollectAll(coloring)) {
        auto icon = std::make_shared<GalleryIcon>();
        icon->Data = std::move(data);
        m_BoardImageDatas.push_back(std::move(icon));
    }
    Extension::Shuffle(m_BoardImageDatas);
    // Adapts a factory returning ParentFrame to the GalleryFrame kind the wall expects. A factory
    // that was not set gives a null frame instead of calling an empty function, which would throw.
    auto make = [](std::function<ParentFrame*(SceneObject*)> parent) -> MakeFrame {
        return [parent](SceneObject* row) -> GalleryFrame* { return parent ? parent(row) : nullptr; };
    };
    Handle<ParentArtGalleryManager> self(this);
    IconLoader* loader = m_Loader.get();
    HangPictures(m_BoardImageDatas, make(m_ParentFrame), make(m_FlipParentFrame), "ParentFrame",
                 [self, loader](GalleryFrame* frame, const std::shared_ptr<GalleryIcon>& icon) {
                     auto* parent = dynamic_cast<ParentFrame*>(frame);
                     if (!parent) return;
                     // Gives the frame its way back to the gallery; deleting, replays and the
                     // delayed hiding of the indicator all go through m_Manager. It is a handle,
                     // so frames test it before use.
                     parent->m_Manager = self;
                     parent->SetupIcon(icon, loader);
                 });
    SetupScrollBar();
}

// The wait and the handle are passed as parameters, not captured: a coroutine keeps its parameters
// in its own frame, while captures would vanish with the temporary lambda at the end of this
// statement.
void ParentArtGalleryManager::HideLoadingAfter(float seconds, LoadingHandle loading) {
    // The routine holds the indicator: it goes down after the wait, or with this scene.
    StartRoutine([](float s, LoadingHandle held) -> Routine {
        co_await WaitSeconds{s};
        held.reset();
    }(seconds, std::move(loading)));
}

// Only starts the fade; the main menu is loaded in OnEvent, once FadeInCompleted arrives with the
// scene's name.
void ParentArtGalleryManager::OnBack() {
    PlayEffect("Home");
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(SceneName::MainMenuScene);
}

void ParentArtGalleryManager::OnYesRateAllowOKTriggered(MessageBoxTye type, ButtonType) {
    // The OKCancel box is left to m_DeleteQuestion, which hides it itself.
    if (type != MessageBoxTye::OK) return;
    PlayEffect("AnyButton");
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->HideMessageBox(MessageBoxTye::OK);
}

// Second half of leaving the gallery. It is heard only while the gallery is enabled, between
// OnEnable and OnDisable.
void ParentArtGalleryManager::OnEvent(FadeInCompleted e) {
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(e.SceneName, true);
}

}  // namespace kivvo
