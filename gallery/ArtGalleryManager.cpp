// The kid art gallery's opening, filling, closing and parents' button.
#include "gallery/ArtGalleryManager.h"

#include <algorithm>

#include "core/Extension.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/MultiResolution.h"
#include "core/SoundManager.h"
#include "engine/app/Screen.h"
#include "engine/app/Time.h"
#include "engine/input/InputRouter.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "input/InputManager.h"
#include "mascot/InactiveDetection.h"
#include "parent/ParentalGateManager.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsManager.h"

namespace kivvo {

namespace {

// Opening and closing the gallery are camera slides whose completion callbacks set the gallery
// flag, swap the music, stop or restart inactivity tracking and turn input back on. An
// OpenArtGallery event starts the opening routine; its first full run also starts Setup, which
// collects and shuffles the pictures, requests the last thumbnails and hangs the frames after a
// fixed wait. Later openings end after the slide because m_IsAllPageLoaded stays set. Callbacks
// that use the gallery hold a handle and look it up again, since they may run after it is gone.
void PlayEffect(std::string_view clip) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySFX(clip, false, 1);
}
void PlayMusic(std::string_view clip) {
    if (SoundManager* s = SoundManager::Instance()) s->PlayBackGroundMusic(clip, 1);
}
void EnableInput(bool on) {
    if (InputManager* input = InputManager::Instance()) input->Enable(on);
}
void Banner(bool show) {
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) show ? ads->ShowBanner() : ads->HideBanner();
}
void Progress(ProgressionStatus status, std::string_view text) {
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->TriggerProgressEvent(status, text);
}

// How many pictures at the end of the list are decoded before their frames
// exist: the rows end their sweep at their right ends, where these hang.
constexpr size_t PREFETCH_COUNT = 16;

}  // namespace

void ArtGalleryManager::Awake() {
    GalleryWall::Awake();
    // A list provider given during scene set-up is kept; only an empty one gets the default.
    if (!m_ColoringPageList) m_ColoringPageList = [] { return GalleryPictures::ColoringPageList(); };
}

void ArtGalleryManager::Start() {
    // This multiplies the scale already there, so a second run would scale the canvas twice. The
    // camera's target X carries the same factor, which keeps the two in step.
    if (SceneObject* canvas = m_ArtGalleryCanvas.Get()) canvas->localScale = canvas->localScale * MultiResolution::ScaleFactor;
}

void ArtGalleryManager::OnEnable() {
    EventRegister::EventStartListening<OpenArtGallery>(this);
    Handle<ArtGalleryManager> self(this);
    // The event is static and can outlive this object. The returned number is kept because
    // OnDisable needs it to remove the listener.
    m_NumberListener = ParentalGateManager::OnNumberButtonClicked.AddListener([self](int n) {
        if (ArtGalleryManager* m = self.Get()) m->OnNumberClick(n);
    });
}

void ArtGalleryManager::OnDisable() {
    EventRegister::EventStopListening<OpenArtGallery>(this);
    ParentalGateManager::OnNumberButtonClicked.RemoveListener(m_NumberListener);
    m_NumberListener = 0;
    GalleryWall::OnDisable();
}

void ArtGalleryManager::OnEvent(OpenArtGallery) {
    m_Opening.Stop();
    m_Opening = StartRoutine(PlayArtGalleryAnimation());
}

void ArtGalleryManager::OnNumberClick(int) { PlayEffect("EnterNumber"); }

// ---------------------------------------------------------------- slides

void ArtGalleryManager::SetButtonsBlocking(bool block) {
    for (auto* h : {&m_BackButton, &m_ParentButton, &m_YouTubeButton})
        if (CanvasGroup* g = h->Get()) g->blocksRaycasts = block;
}

// Starts one tween per object, each from its current X and as long as the camera's slide. On a
// screen 1000 pixels wide, opening passes -1000 and closing 1000, so a finished opening and a
// finished closing cancel out.
void ArtGalleryManager::SlideButtons(float dx) {
    std::vector<SceneObject*> moving;
    for (auto* h : {&m_BackButton, &m_ParentButton, &m_YouTubeButton})
        if (CanvasGroup* g = h->Get()) moving.push_back(g->gameObject());
    if (SceneObject* home = m_HomeScreenCanvas.Get()) moving.push_back(home);
    for (SceneObject* o : moving) {
        Handle<SceneObject> target(o);
        const float from = o->position().x;
        Tween::Value(from, from + dx, MOVING_CAMERA_DURATION, [target](float x) {
            if (SceneObject* t = target.Get()) {
                // The position is read afresh at each step, so the tween drives X alone and leaves
                // changes to Y and Z in place.
                Vec3 p = t->position();
                p.x = x;
                t->SetPosition(p);
            }
        });
    }
}

// Pans the camera to a world X and then runs done. Without a camera done runs at once, before the
// caller has stored the returned handle, so the gallery's state still reaches its end.
RoutineHandle ArtGalleryManager::SlideCamera(float toX, std::function<void()> done) {
    Camera* camera = m_MainCamera.Get();
    if (!camera) {
        if (done) done();
        return {};
    }
    Handle<SceneObject> target(camera->gameObject());
    m_Moving = true;
    // While the camera pans between the room and the wall, neither side's
    // buttons nor the room's objects take a touch.
    m_Slide = InputRouter::BeginTransition("Gallery slide");
    Handle<ArtGalleryManager> self(this);
    TweenOptions options;
    // The moving flag and the input layer are let go before done runs, so done finds the slide
    // over. It runs even when the manager no longer exists, which is why the callers' callbacks
    // check their own handle.
    options.onComplete = [self, done = std::move(done)] {
        if (ArtGalleryManager* m = self.Get()) {
            m->m_Moving = false;
            m->m_Slide.Reset();
        }
        if (done) done();
    };
    return Tween::Value(camera->gameObject()->position().x, toX, MOVING_CAMERA_DURATION,
                        [target](float x) {
                            if (SceneObject* t = target.Get()) {
                                Vec3 p = t->position();
                                p.x = x;
                                t->SetPosition(p);
                            }
                        },
                        std::move(options));
}

// ---------------------------------------------------------------- opening

Routine ArtGalleryManager::PlayArtGalleryAnimation() {
    SetButtonsBlocking(false);
    Handle<ArtGalleryManager> self(this);
    // A slide still under way has to stop first, or two tweens would write the camera's X.
    m_Camera.Stop();
    m_Camera = SlideCamera(ART_GALLERY_CAMERA_X * MultiResolution::ScaleFactor, [self] {
        ArtGalleryManager* m = self.Get();
        if (!m) return;
        GameDataContainer::IsArtGalleryOpened = true;
        if (InactiveDetection* d = m->m_InactiveDetection.Get()) d->Stop();
        PlayMusic("ArtGalleryBG");
        m->SetButtonsBlocking(true);
        EnableInput(true);
    });
    SlideButtons(-float(Screen::width()));

    // This wait is as long as the camera's slide, 1.5 seconds, so the filling begins at about the
    // time the wall is in view.
    co_await WaitSeconds{OPENING_WAIT};
    if (m_IsAllPageLoaded) co_return;
    if (Loading* l = Loading::Instance()) m_Loading = l->Show();
    StartRoutine(Setup());
    // Set when Setup starts, not when it ends, so an event that arrives during the filling does
    // not collect and hang the pictures a second time.
    m_IsAllPageLoaded = true;
    // Setup aims to hang the frames at the end of the same 4 seconds. The further wait for the end
    // of the frame gives it that frame to finish in before SetupScrollBar runs.
    co_await WaitSeconds{FILLING_WAIT};
    m_Loading.reset();
    co_await EndOfFrame{};
    SetupScrollBar();
}

void ArtGalleryManager::CollectPictures() {
    const auto coloring = m_ColoringPageList ? m_ColoringPageList() : std::vector<std::shared_ptr<IPageConfig>>{};
    for (auto& data : GalleryPictures::CollectAll(coloring)) {
        // The icon is shared, so a thumbnail requested before the frames exist is already in the
        // object that a frame shows later.
        auto icon = std::make_shared<GalleryIcon>();
        icon->Data = std::move(data);
        m_IconTextureList.push_back(std::move(icon));
    }
}

Routine ArtGalleryManager::Setup() {
    // The list is made and the pictures seen first are decoded while the
    // indicator turns; the frames in view are hung when the wait is over.
    const float start = Time::time();
    CollectPictures();
    Extension::Shuffle(m_IconTextureList);
    const size_t n = m_IconTextureList.size();
    // Must follow the shuffle, as it picks by final position. With 40 pictures it requests indexes
    // 24 to 39, with 10 all of them from 0. The comparison keeps the unsigned subtraction from
    // wrapping round.
    for (size_t i = n > PREFETCH_COUNT ? n - PREFETCH_COUNT : 0; i < n; ++i) m_Loader->Request(m_IconTextureList[i]);

    // If 1.5 seconds have passed on the clock, 2.5 are left to wait; after 4 or more the frames
    // are hung without waiting.
    const float left = FILLING_WAIT - (Time::time() - start);
    if (left > 0) co_await WaitSeconds{left};

    // Adapts a KidFrame maker to the wall's more general frame type. A template that is not set
    // gives null, where calling an empty std::function would throw.
    auto make = [](std::function<KidFrame*(SceneObject*)> kid) -> MakeFrame {
        return [kid](SceneObject* row) -> GalleryFrame* { return kid ? kid(row) : nullptr; };
    };
    // A plain pointer: m_Loader keeps the ownership, so it must live as long as the frames use it.
    IconLoader* loader = m_Loader.get();
    HangPictures(m_IconTextureList, make(m_KidFrame), make(m_FlipKidFrame), "KidFrame",
                 [loader](GalleryFrame* frame, const std::shared_ptr<GalleryIcon>& icon) {
                     if (auto* kid = dynamic_cast<KidFrame*>(frame)) kid->SetupIcon(icon, loader);
                 });
}

// ---------------------------------------------------------------- closing

void ArtGalleryManager::OnBack() {
    PlayEffect("Back");
    EnableInput(false);
    SetButtonsBlocking(false);
    Handle<ArtGalleryManager> self(this);
    m_Camera.Stop();
    m_Camera = SlideCamera(0, [self] {
        ArtGalleryManager* m = self.Get();
        if (!m) return;
        GameDataContainer::IsArtGalleryOpened = false;
        if (InactiveDetection* d = m->m_InactiveDetection.Get()) d->StartTracking();
        Banner(true);
        PlayMusic("HomeScreenBG");
        m->SetButtonsBlocking(true);
        EnableInput(true);
    });
    SlideButtons(float(Screen::width()));
}

void ArtGalleryManager::OnParentsArtGallery() {
    PlayEffect("ParentsArea");
    Banner(false);
    EnableInput(false);
    if (SoundManager* s = SoundManager::Instance()) s->PlayVoiceOver("GrownupsOnly", nullptr, 1);
    ParentalGateManager* gate = ParentalGateManager::Instance();
    // The gate's answer and the branch without a gate both end here, so the input turned off above
    // comes back either way. The banner returns only when the gate is not passed. Nothing is
    // captured, so the handler does not depend on the gallery still existing.
    auto onResult = [](bool passed) {
        if (SoundManager* s = SoundManager::Instance()) s->Stop();
        if (passed) {
            Progress(ProgressionStatus::Start, AnalyticsHelper::PARENT_SECTION_OPNED_FROM_ART_GALLERY);
            if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(SceneName::ParentsArtGallery);
        } else {
            PlayEffect("Close");
            Banner(true);
        }
        EnableInput(true);
    };
    if (gate) gate->Show(onResult);
    else {
        Log::Info("Art gallery: no parental gate in this build; the parents' gallery stays closed");
        onResult(false);
    }
}

}  // namespace kivvo
