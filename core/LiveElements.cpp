// Live elements of the home room.
#include "core/LiveElements.h"

#include <array>

#include "core/AppEvents.h"
#include "core/AudioClipName.h"
#include "core/PopupRegistry.h"
#include "core/SoundManager.h"
#include "engine/input/InputRouter.h"
#include "engine/app/Random.h"
#include "engine/object/SceneObject.h"
#include "input/InputManager.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"

namespace kivvo {

namespace {
// One table serves both directions of the text conversion, so a new element type needs a row here
// and a larger count; without a row its text would read "None".
constexpr std::array<std::pair<LiveElementType, std::string_view>, 9> TYPE_NAMES{{
    {LiveElementType::None, "None"},
    {LiveElementType::NeonBoard, "NeonBoard"},
    {LiveElementType::NormalDrawingBoard, "NormalDrawingBoard"},
    {LiveElementType::ColoringBoard, "ColoringBoard"},
    {LiveElementType::ArtGallery, "ArtGallery"},
    {LiveElementType::Door, "Door"},
    {LiveElementType::PencilBox, "PencilBox"},
    {LiveElementType::ColorBucket, "ColorBucket"},
    {LiveElementType::Pencil, "Pencil"},
}};

void HideBanner() {
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) ads->HideBanner();
}

// Like its two neighbours, does nothing when the manager has no instance, so an element still
// animates and acts in a scene without sound, ads or input manager.
void PlaySFX(std::string_view clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(clip);
}

void EnableInput(bool enable) {
    if (InputManager* input = InputManager::Instance()) input->Enable(enable);
}
}  // namespace

std::string_view ToString(LiveElementType type) {
    for (auto& [t, name] : TYPE_NAMES)
        if (t == type) return name;
    return "None";
}

// The match is exact, including case. "None" gives LiveElementType::None, whereas an unknown text
// such as "door" gives no value, so callers can tell the two apart.
std::optional<LiveElementType> LiveElementTypeFromString(std::string_view text) {
    for (auto& [t, name] : TYPE_NAMES)
        if (name == text) return t;
    return std::nullopt;
}

namespace KivvoDrawingGame::Elements {

// Taps are refused until this has run, because m_IsTapable starts as false. A missing skeleton is
// tolerated: the element then acts on taps without animating.
void LiveElements::Start() {
    m_IsTapable = true;
    m_SkeletonAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    StartRoutine(IdleAfterRandomDelay());
}

void LiveElements::PlayIdle() {
    // Loops on track 0, the track the tap animation also uses, so starting one replaces the other.
    if (SkeletonAnimation* anim = m_SkeletonAnimation.Get()) anim->SetAnimation(0, m_IdleAnimation, true);
}

Routine LiveElements::IdleAfterRandomDelay() {
    // Each element draws its own wait, so two that draw 0.2 and 0.7 start idling half a second
    // apart.
    co_await WaitSeconds{Random::Range(0.0f, MAX_IDLE_OFFSET)};
    PlayIdle();
}

// Does not test m_IsTapable itself; the caller has to ask IsTapable() first.
void LiveElements::OnTap(Vec3) {
    m_IsTapable = false;
    SkeletonAnimation* anim = m_SkeletonAnimation.Get();
    m_TrackEntry = anim ? anim->SetAnimation(0, m_TapAnimation, false) : nullptr;
    // A return still pending from an earlier tap, possible when SetIsTapable(true) was called
    // meanwhile, would otherwise cut this animation short and allow taps too early.
    m_Coroutine.Stop();
    // The lock lasts as long as the tap animation, 1.2 seconds for a 1.2 second one. With no
    // skeleton or track entry the wait is 0, so the element does not stay locked.
    m_Coroutine = StartRoutine(ReturnToIdle(m_TrackEntry ? m_TrackEntry->duration() : 0.0f));

    auto openPopup = [](std::string_view popup) {
        // Without the popup the banner stays: nothing covers the room.
        if (!PopupRegistry::IsRegistered(popup)) {
            PopupRegistry::Show(popup);  // logs that there is none
            return;
        }
        HideBanner();
        PopupRegistry::Show(popup);
    };
    switch (m_ElementType) {
        case LiveElementType::NeonBoard:
            openPopup(PopupRegistry::NEON_DRAWING_SELECTION);
            break;
        case LiveElementType::NormalDrawingBoard:
            openPopup(PopupRegistry::NORMAL_DRAWING_SELECTION);
            break;
        case LiveElementType::ColoringBoard:
            openPopup(PopupRegistry::COLORING_IMAGE_SELECTION_POPUP);
            break;
        case LiveElementType::ArtGallery:
            m_GalleryRoutine = StartRoutine(OpenGallery(false));
            break;
        case LiveElementType::Door:
            PlaySFX(AudioClipName::ArtGalleryDoor);
            m_GalleryRoutine = StartRoutine(OpenGallery(true));
            break;
        case LiveElementType::ColorBucket:
            PlaySFX(AudioClipName::PaintCan);
            break;
        // These types have no action of their own; the tap animation and the tap lock above still
        // apply.
        case LiveElementType::None:
        case LiveElementType::PencilBox:
        case LiveElementType::Pencil:
            break;
    }
}

// Undoes what OnTap set up: idle plays again and taps are accepted. Its own handle is cleared
// last, when nothing is left to run.
Routine LiveElements::ReturnToIdle(float duration) {
    co_await WaitSeconds{duration};
    PlayIdle();
    m_IsTapable = true;
    m_Coroutine = {};
}

// The banner, the analytics event and both input blocks come before the wait, so they take effect
// at the tap and not when the door has opened.
Routine LiveElements::OpenGallery(bool door) {
    HideBanner();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->TriggerProgressEvent(ProgressionStatus::Start, "art-gallery-opned");
    // The gallery turns the input back on once it has opened.
    EnableInput(false);
    // Until the gallery takes over (its camera pan holds its own), nothing in
    // the room, the home buttons included, takes a touch.
    LayerHandle opening = InputRouter::BeginTransition("Opening the gallery");
    // Gives the door's tap animation and sound 0.35 seconds before the gallery opens; for the
    // ArtGallery element the trigger follows without a wait. `opening` is a local of the routine,
    // so it is held through the wait and the trigger call.
    if (door) co_await WaitSeconds{DOOR_OPEN_DELAY};
    OpenArtGallery::Trigger();
}

}  // namespace KivvoDrawingGame::Elements
}  // namespace kivvo
