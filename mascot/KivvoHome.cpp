// The home mascot.
#include "mascot/KivvoHome.h"

#include "core/Constants.h"
#include "core/GameDataContainer.h"
#include "core/SoundManager.h"
#include "engine/app/Random.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics2D.h"
#include "input/InputManager.h"
#include "services/AnalyticsManager.h"

namespace kivvo::KivvoDrawingGame::Character {

namespace {

// Turns clip values into animation names, keeping their order and any duplicates. It accepts every
// enum that has a ToString; an empty list stays empty, which makes the routines end at once.
template <typename Clip>
std::vector<std::string> Names(const std::vector<Clip>& clips, const std::string& prefix = "") {
    std::vector<std::string> out;
    for (Clip c : clips) out.push_back(prefix + std::string(ToString(c)));
    return out;
}

}  // namespace

// Skins and the event listener are set up before Idle begins. Taps are refused until the last
// line, as m_IsTapable starts out false, so a touch cannot interrupt the set-up.
void KivvoHome::Start() {
    m_SkeletonAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    if (m_SkeletonAnimation && m_SkeletonAnimation->IsValid()) {
        // As the callback may outlive the component, it holds a Handle and tests it at each event.
        Handle<KivvoHome> self = this;
        m_EventListener = m_SkeletonAnimation->state().AddEventListener([self](TrackEntry& entry, const Event& e) {
            if (self) self->OnAnimationTriggered(entry, e);
        });
        m_Skeleton = &m_SkeletonAnimation->skeleton();
        m_SkeletonData = m_SkeletonAnimation->skeletonData();
        SetUpSkins();
    } else {
        Log::Error("KivvoHome has no skeleton to animate");
    }
    // AddKivvoHome has already filled this in; the load serves a component that was added some
    // other way.
    if (!m_AnimationData) m_AnimationData = CharacterAnimationData::LoadAsset();
    PlayAnimation(HomeCharacterAnimationState::Idle);
    if (m_InactiveDetection) m_InactiveDetection->StartTracking();
    m_IsTapable = true;
}

// Pairs with OnDisable, so a disabled mascot does not react to the timer. The timer must be
// assigned beforehand, or nothing is registered.
void KivvoHome::OnEnable() {
    if (!m_InactiveDetection) return;
    Handle<KivvoHome> self = this;
    m_TimerListener = m_InactiveDetection->OnTimeComplete.AddListener([self] {
        if (self) self->OnInactiveDetection();
    });
}

void KivvoHome::OnDisable() {
    if (m_InactiveDetection && m_TimerListener) m_InactiveDetection->OnTimeComplete.RemoveListener(m_TimerListener);
    // Back to 0, meaning "not registered", so that a repeated disable has nothing to remove.
    m_TimerListener = 0;
}

void KivvoHome::OnDestroy() {
    if (m_SkeletonAnimation && m_SkeletonAnimation->IsValid() && m_EventListener)
        m_SkeletonAnimation->state().RemoveListener(m_EventListener);
    m_EventListener = 0;
}

void KivvoHome::SetUpSkins() {
    if (m_SkeletonAnimation && m_SkeletonAnimation->IsValid()) m_SkeletonAnimation->CombineSkins(CUSTOM_SKIN, m_Skins);
}

// The count restarts only when the programme has ended, in PlayRandomAnimation or
// PlaySequentialAnimation, so the limit cannot pass again while he is still performing.
void KivvoHome::OnInactiveDetection() {
    if (m_InactiveDetection) m_InactiveDetection->Stop();
    PlayAnimation(HomeCharacterAnimationState::InActive);
}

// PlayRandomAnimation makes him tappable again after the clip, which means the Tap record has to
// be a random one.
void KivvoHome::OnTap(Vec3) {
    m_IsTapable = false;
    PlayAnimation(HomeCharacterAnimationState::Tap);
}

void KivvoHome::OnAnimationTriggered(TrackEntry&, const Event& e) {
    if (m_AnimationState == HomeCharacterAnimationState::Idle) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayVoiceOver(e.name(), nullptr, 1);
}

void KivvoHome::PlayAnimation(HomeCharacterAnimationState animationState, const std::string& animationClipName) {
    // Written first because the routines and OnAnimationTriggered both go by it: the former to
    // restore the timer or taps, the latter to stay quiet in Idle.
    m_AnimationState = animationState;
    auto record = m_AnimationData ? m_AnimationData->GetAnimationData(animationState)
                                  : ::kivvo::KivvoDrawingGame::Character::HomeCharcaterAnimationData{};
    m_PlayRepeativeAnimationCoroutine.Stop();
    m_PlaySingleAnimationCoroutine.Stop();
    // Home clips carry no folder prefix, unlike those of the drawing scenes, so the enum's text
    // must equal the animation name.
    std::vector<std::string> names = Names(record.AnimationNames);
    switch (record.AnimationType) {
        case AnimationType::PlaySequentially:
            m_PlaySequentialAnimationCoroutine = StartRoutine(PlaySequentialAnimation(std::move(names)));
            break;
        case AnimationType::PlayRandomly:
            m_PlaySingleAnimationCoroutine = StartRoutine(PlayRandomAnimation(std::move(names)));
            break;
        case AnimationType::PlayByName:
            m_PlaySingleAnimationCoroutine = StartRoutine(PlayAnimationByName(animationClipName));
            break;
        case AnimationType::PlayRepeatively:
            m_PlayRepeativeAnimationCoroutine = StartRoutine(PlayRepeativeAnimation(std::move(names)));
            break;
    }
}

// A clip of 2 seconds answers 2 and the caller waits that long; a missing clip or skeleton answers
// 0 and the caller moves on.
float KivvoHome::Play(const std::string& name) {
    if (!m_SkeletonAnimation || !m_SkeletonAnimation->IsValid()) return 0;
    auto entry = m_SkeletonAnimation->state().SetAnimation(0, name, false);
    return entry ? entry->duration() : 0;
}

// A programme without names plays nothing and ends where it is (it does not
// go back to Idle), so a missing record never spins.

Routine KivvoHome::PlayRepeativeAnimation(std::vector<std::string> names) {
    // Without this, an empty list would keep the loop below turning without ever suspending.
    if (names.empty()) co_return;
    for (;;)
        for (const std::string& name : names) co_await WaitSeconds(Play(name));
}

Routine KivvoHome::PlaySequentialAnimation(std::vector<std::string> names) {
    if (names.empty()) co_return;
    for (const std::string& name : names) co_await WaitSeconds(Play(name));
    if (m_AnimationState == HomeCharacterAnimationState::InActive && m_InactiveDetection)
        m_InactiveDetection->StartTracking();
    // Lets go of the handle before the next programme begins, as this routine is about to finish.
    m_PlaySequentialAnimationCoroutine = {};
    PlayAnimation(HomeCharacterAnimationState::Idle);
}

Routine KivvoHome::PlayRandomAnimation(std::vector<std::string> names) {
    if (names.empty()) co_return;
    // The upper bound is the number of names, so the integer Range must exclude it for the index
    // to be valid.
    const std::string name = names[size_t(Random::Range(0, int(names.size())))];
    // Reported before the wait, so the event marks the start of the introduction even if the clip
    // is cut short. Clips are compared by their text, as only names reach this routine.
    if (name == ToString(HomeCharcaterAnimationClipName::I_Am_Kivvo))
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
            analytics->TriggerProgressEvent(ProgressionStatus::Start, INTRO_ANIMATION_EVENT);
    co_await WaitSeconds(Play(name));
    // Checked before PlayAnimation below overwrites the state with Idle.
    if (m_AnimationState == HomeCharacterAnimationState::InActive) {
        // While the art gallery is open the timer is left paused, so he does not call for
        // attention behind it.
        if (!GameDataContainer::IsArtGalleryOpened && m_InactiveDetection) m_InactiveDetection->StartTracking();
    } else if (m_AnimationState == HomeCharacterAnimationState::Tap) {
        m_IsTapable = true;
    }
    PlayAnimation(HomeCharacterAnimationState::Idle);
}

// A by-value parameter, since the routine needs the name after its caller has returned.
Routine KivvoHome::PlayAnimationByName(std::string name) {
    co_await WaitSeconds(Play(name));
    PlayAnimation(HomeCharacterAnimationState::Idle);
}

KivvoHome* AddKivvoHome(SceneObject* parent, Vec3 localPosition, InactiveDetection* inactiveDetection, float scale) {
    SceneObject* o = SceneObject::Create("KivvoHome", parent);
    o->localPosition = localPosition;
    o->localScale = {scale, scale, 1};
    // The layers are defined before the name is looked up on the next line, which depends on them.
    DefineGameLayers();
    o->layer = Layers::NameToLayer(Constants::COLLISION_LAYER[1]);
    auto* animation = o->AddComponent<SkeletonAnimation>();
    animation->LoadAsset(KIVVO_SKELETON);
    // Without skeleton data there are no bounds to measure, so he gets no collider and with it no
    // tap area.
    if (const SkeletonData* data = animation->skeletonData()) {
        // The tap area: the figure's authored bounds, in world units.
        Rect b = data->bounds();
        // Bounds are in skeleton pixels: at 100 pixels per unit, a width of 300 becomes 3 units. A
        // zero or negative value falls back to 100, which also avoids dividing by zero.
        float ppu = data->pixelsPerUnit() > 0 ? data->pixelsPerUnit() : 100;
        auto* collider = o->AddComponent<BoxCollider2D>();
        collider->size = {b.width / ppu, b.height / ppu};
        // The figure's origin need not be its middle: a centre at (0, 150) with 100 pixels per
        // unit moves the box up by 1.5.
        collider->offset = {b.center().x / ppu, b.center().y / ppu};
    }
    // Set inside the callback so that OnEnable can find the timer and register with it.
    return o->AddConfigured<KivvoHome>([&](KivvoHome& k) {
        k.m_AnimationData = CharacterAnimationData::LoadAsset();
        k.m_InactiveDetection = inactiveDetection;
        k.m_Skins = KIVVO_SKINS;
    });
}

}  // namespace kivvo::KivvoDrawingGame::Character
