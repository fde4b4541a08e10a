// The drawing-scene mascot.
#include "mascot/KivvoGameplay.h"

#include "core/SoundManager.h"
#include "engine/app/Random.h"
#include "engine/log/Log.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/tween/Tween.h"
#include "mascot/KivvoHome.h"

namespace kivvo::KivvoDrawingGame::Character {

using State = GameplayCharacterAnimationState;

// Takes the resting position before anything else, because the PlayAnimation call below already
// moves him towards m_IdlePosition. The click and animation listeners added here stay until
// OnDestroy, while the timer listener follows OnEnable and OnDisable.
void KivvoGameplay::Start() {
    m_IdlePosition = gameObject()->localPosition;
    if (!m_Button) m_Button = gameObject()->GetComponentInChildren<ui::Button>(true);
    if (m_Button) {
        // The callback holds a Handle and tests it, so a click that arrives after the component is
        // gone does nothing.
        Handle<KivvoGameplay> self = this;
        m_ClickListener = m_Button->onClick.AddListener([self] {
            if (self) self->OnTap();
        });
    }
    m_SkeletonAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    if (m_SkeletonAnimation && m_SkeletonAnimation->IsValid()) {
        Handle<KivvoGameplay> self = this;
        m_EventListener = m_SkeletonAnimation->state().AddEventListener([self](TrackEntry& entry, const Event& e) {
            if (self) self->OnAnimationTriggered(entry, e);
        });
        m_Skeleton = &m_SkeletonAnimation->skeleton();
        m_SkeletonData = m_SkeletonAnimation->skeletonData();
        SetUpSkins();
    } else {
        Log::Error("KivvoGameplay has no skeleton to animate");
    }
    if (!m_AnimationData) m_AnimationData = CharacterAnimationData::LoadAsset();
    PlayAnimation(State::Idle);
    // The timer is created paused, so it would not count before this call.
    if (m_InactiveDetection) m_InactiveDetection->StartTracking();
    SetButtonInteractable(true);
}

void KivvoGameplay::OnEnable() {
    EventRegister::EventStartListening<ReplayStarted>(this);
    EventRegister::EventStartListening<ReplayEnded>(this);
    // The replay events are registered above this check, so he still follows replays when he has
    // no timer.
    if (!m_InactiveDetection) return;
    Handle<KivvoGameplay> self = this;
    m_TimerListener = m_InactiveDetection->OnTimeComplete.AddListener([self] {
        if (self) self->OnInactiveDetection();
    });
}

void KivvoGameplay::OnDisable() {
    EventRegister::EventStopListening<ReplayStarted>(this);
    EventRegister::EventStopListening<ReplayEnded>(this);
    if (m_InactiveDetection && m_TimerListener) m_InactiveDetection->OnTimeComplete.RemoveListener(m_TimerListener);
    // Zero means "not registered"; OnEnable stores a new id the next time.
    m_TimerListener = 0;
    m_Move.Stop();
}

void KivvoGameplay::OnDestroy() {
    if (m_SkeletonAnimation && m_SkeletonAnimation->IsValid() && m_EventListener)
        m_SkeletonAnimation->state().RemoveListener(m_EventListener);
    if (m_Button && m_ClickListener) m_Button->onClick.RemoveListener(m_ClickListener);
    m_EventListener = m_ClickListener = 0;
}

void KivvoGameplay::SetUpSkins() {
    if (m_SkeletonAnimation && m_SkeletonAnimation->IsValid()) m_SkeletonAnimation->CombineSkins(CUSTOM_SKIN, m_Skins);
}

void KivvoGameplay::SetButtonInteractable(bool on) {
    if (m_Button) m_Button->SetInteractable(on);
}

void KivvoGameplay::PlayPaintAnimation() { PlayAnimation(State::Painting); }

bool KivvoGameplay::IsPlayingPaintOrTapAnimation() const {
    return m_AnimationState == State::Tap || m_AnimationState == State::Painting;
}

void KivvoGameplay::StopInactiveDetection() {
    if (m_InactiveDetection) m_InactiveDetection->Stop();
}

// The button comes back for Dance and Sad at the end of PlaySequentialAnimation, so the animation
// data must make both sequential and give them at least one clip.
void KivvoGameplay::PlayDanceAnimation() {
    SetButtonInteractable(false);
    PlayAnimation(State::Dance);
}

void KivvoGameplay::PlaySadAnimation() {
    SetButtonInteractable(false);
    PlayAnimation(State::Sad);
}

// A tap is ended by PlayRandomAnimation, which turns the button back on; the Tap record therefore
// has to be of the PlayRandomly type. With the button off, further taps cannot restart the
// programme.
void KivvoGameplay::OnTap() {
    SetButtonInteractable(false);
    PlayAnimation(State::Tap);
}

void KivvoGameplay::OnInactiveDetection() {
    // The timer draws a new limit and counts on after firing, so left running it could fire again
    // during a long programme and restart it. The end of the programme resumes it.
    if (m_InactiveDetection) m_InactiveDetection->Stop();
    PlayAnimation(State::InActive);
}

// The event's name in the skeleton data is used directly as the voice clip's name.
void KivvoGameplay::OnAnimationTriggered(TrackEntry&, const Event& e) {
    if (m_AnimationState == State::Idle) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayVoiceOver(e.name(), nullptr, 1);
}

State KivvoGameplay::RestState() const { return m_ReplaysPlaying > 0 ? State::Watching : State::Idle; }

void KivvoGameplay::OnEvent(ReplayStarted e) {
    // Stored before the early return below, so that a programme still running finds the count when
    // it ends. A replay that begins during a tap sets it to 1, and RestState then answers Watching
    // instead of Idle.
    m_ReplaysPlaying = e.Playing;
    StopInactiveDetection();
    // These programmes turn the button back on when they end: they run out, then he watches.
    if (m_AnimationState == State::Tap || m_AnimationState == State::Dance || m_AnimationState == State::Sad ||
        m_AnimationState == State::Watching)
        return;
    PlayAnimation(State::Watching);
}

void KivvoGameplay::OnEvent(ReplayEnded e) {
    m_ReplaysPlaying = e.Playing;
    const bool busy = m_AnimationState == State::Dance || m_AnimationState == State::Sad;
    // He cheers even if another replay is still running. With two playing and one finished the
    // count is 1: the cheer plays, its end leaves the timer paused, and RestState sends him back
    // to watching.
    if (e.Finished && !busy) {
        PlayAnimation(State::Cheer);  // its end restarts the timer
        return;
    }
    if (m_ReplaysPlaying > 0) return;
    if (m_InactiveDetection) m_InactiveDetection->StartTracking();
    // Any other programme under way is left to finish and picks its own rest state.
    if (m_AnimationState == State::Watching) PlayAnimation(State::Idle);
}

// The state is set first, then the step to the spot begins, then the old programme is stopped and
// the new one started. Finished programmes call this again to go to rest, so it links one
// programme to the next.
void KivvoGameplay::PlayAnimation(GameplayCharacterAnimationState animationState,
                                  const std::string& animationClipName) {
    m_AnimationState = animationState;
    bool reaction = animationState == State::InActive || animationState == State::Tap ||
                    animationState == State::Painting || animationState == State::Dance ||
                    animationState == State::Sad || animationState == State::Watching ||
                    animationState == State::Cheer;
    // Without a reaction spot he reacts where he rests.
    Vec3 spot = reaction && m_AnimationPos ? m_AnimationPos->gameObject()->localPosition : m_IdlePosition;
    // The previous step may still be running; two moves at once would pull him towards different
    // spots.
    m_Move.Stop();
    if (isActiveAndEnabled()) m_Move = Tween::Move(gameObject(), spot, MOVE_TIME);

    auto record = m_AnimationData ? m_AnimationData->GetAnimationData(animationState)
                                  : ::kivvo::KivvoDrawingGame::Character::GameplayCharacterAnimationData{};
    m_PlayRepeativeAnimationCoroutine.Stop();
    m_PlaySingleAnimationCoroutine.Stop();
    m_PlaySequentialAnimationCoroutine.Stop();
    std::vector<std::string> names;
    for (GameplayCharacterAnimationClipName c : record.AnimationNames)
        names.push_back(ANIMATION_FOLDER_NAME + std::string(ToString(c)));
    switch (record.AnimationType) {
        case AnimationType::PlaySequentially:
            // The routine takes the list by value and keeps it across its waits; the local `names`
            // is gone as soon as this call returns.
            m_PlaySequentialAnimationCoroutine = StartRoutine(PlaySequentialAnimation(std::move(names)));
            break;
        case AnimationType::PlayRandomly:
            m_PlaySingleAnimationCoroutine = StartRoutine(PlayRandomAnimation(std::move(names)));
            break;
        case AnimationType::PlayByName:
            m_PlaySingleAnimationCoroutine = StartRoutine(PlayAnimationByName(ANIMATION_FOLDER_NAME + animationClipName));
            break;
        case AnimationType::PlayRepeatively:
            m_PlayRepeativeAnimationCoroutine = StartRoutine(PlayRepeativeAnimation(std::move(names)));
            break;
    }
}

// Plays the clip once on track 0 and answers its length, which the routines wait out before going
// on. Without a valid skeleton or an entry the wait is 0.
float KivvoGameplay::Play(const std::string& name) {
    if (!m_SkeletonAnimation || !m_SkeletonAnimation->IsValid()) return 0;
    auto entry = m_SkeletonAnimation->state().SetAnimation(0, name, false);
    return entry ? entry->duration() : 0;
}

// As at home, a programme without names plays nothing and ends where it is.

Routine KivvoGameplay::PlayRepeativeAnimation(std::vector<std::string> names) {
    // An empty list must leave here: the endless loop below would never reach a co_await and would
    // hang the frame.
    if (names.empty()) co_return;
    for (;;)
        for (const std::string& name : names) co_await WaitSeconds(Play(name));
}

Routine KivvoGameplay::PlaySequentialAnimation(std::vector<std::string> names) {
    if (names.empty()) co_return;
    for (const std::string& name : names) co_await WaitSeconds(Play(name));
    // These checks read m_AnimationState, so they have to run before PlayAnimation overwrites it
    // with the rest state.
    if (m_AnimationState == State::InActive && m_InactiveDetection) m_InactiveDetection->StartTracking();
    if (m_AnimationState == State::Dance || m_AnimationState == State::Sad) SetButtonInteractable(true);
    // PlayAnimation stops all three handles, and this routine is still executing when it calls it;
    // the handle is cleared so that it does not stop itself.
    m_PlaySequentialAnimationCoroutine = {};
    PlayAnimation(RestState());
}

Routine KivvoGameplay::PlayRandomAnimation(std::vector<std::string> names) {
    if (names.empty()) co_return;
    const std::string name = names[size_t(Random::Range(0, int(names.size())))];
    co_await WaitSeconds(Play(name));
    // A cheer may have cut a tap programme: the button comes back with it.
    if (m_AnimationState == State::Tap || m_AnimationState == State::Cheer) SetButtonInteractable(true);
    const bool restart = m_AnimationState == State::Painting || m_AnimationState == State::InActive ||
                         m_AnimationState == State::Cheer;
    // While a replay is still running the timer stays paused; OnEvent(ReplayEnded) starts it once
    // the count reaches 0.
    if (restart && m_InactiveDetection && m_ReplaysPlaying == 0) m_InactiveDetection->StartTracking();
    PlayAnimation(RestState());
}

Routine KivvoGameplay::PlayAnimationByName(std::string name) {
    co_await WaitSeconds(Play(name));
    PlayAnimation(State::Idle);
}

KivvoGameplay* AddKivvoGameplay(SceneObject* parent, Vec2 idlePosition, Vec2 reactionPosition, Vec2 size,
                                InactiveDetection* inactiveDetection) {
    // The spot is a sibling of the mascot, not his child: both local positions are then in the
    // parent's space, so PlayAnimation can move him straight to it, and it does not travel with
    // him.
    SceneObject* spot = ui::CreateUIObject("KivvoAnimationPos", parent);
    auto* spotRect = spot->GetComponent<RectTransform>();
    spotRect->sizeDelta = size;
    spotRect->SetAnchoredPosition(reactionPosition);

    SceneObject* o = ui::CreateUIObject("KivvoGameplay", parent);
    auto* rt = o->GetComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(idlePosition);
    auto* animation = o->AddComponent<SkeletonAnimation>();
    animation->drawInWorld = false;
    animation->LoadAsset(KIVVO_SKELETON);
    o->AddComponent<SkeletonGraphic>();

    // The tap area: an invisible picture over the figure.
    SceneObject* hit = ui::CreateUIObject("OnTap", o);
    // Filling the mascot's own rectangle as his child, the tap area follows him to the reaction
    // spot and back.
    hit->GetComponent<RectTransform>()->Stretch();
    auto* hitImage = hit->AddComponent<ui::Image>();
    hitImage->color = Color::Clear();
    auto* button = hit->AddComponent<ui::Button>();
    button->targetGraphic = hitImage;

    if (!inactiveDetection) inactiveDetection = o->AddComponent<InactiveDetection>();
    // OnEnable listens to the timer only if m_InactiveDetection is already set, so the fields are
    // filled in this callback and not through the returned pointer.
    return o->AddConfigured<KivvoGameplay>([&](KivvoGameplay& k) {
        k.m_AnimationData = CharacterAnimationData::LoadAsset();
        k.m_InactiveDetection = inactiveDetection;
        k.m_Skins = KIVVO_SKINS;
        k.m_AnimationPos = spotRect;
        k.m_Button = button;
    });
}

}  // namespace kivvo::KivvoDrawingGame::Character
