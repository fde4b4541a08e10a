// Kivvo beside the board in the drawing scenes: the home mascot's twin,
// drawn inside the user interface, with three more reasons to animate — a tap
// on him (through his button), the child's painting (asked by the scene
// manager after every third stroke) and a saved picture (a dance). He steps to
// the reaction spot (m_AnimationPos) for every reaction and back to where he
// started when idle, 0.2 s each way. While a picture's drawing replays on a
// board (a popup's tile) he watches it beside the board, and cheers when it
// ends; a replay stopped by a tap sends him back to idle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AppEvents.h"
#include "engine/object/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Widgets.h"
#include "mascot/CharacterAnimationData.h"
#include "mascot/InactiveDetection.h"

namespace kivvo::KivvoDrawingGame::Character {

class KivvoGameplay : public Component, public EventListener<ReplayStarted>, public EventListener<ReplayEnded> {
public:
    static constexpr const char* CUSTOM_SKIN = "new-skin";
    static constexpr const char* ANIMATION_FOLDER_NAME = "Gameplay/";
    // Seconds of the step between the resting and the reaction spot.
    static constexpr float MOVE_TIME = 0.2f;

    // --- scene set-up ---
    std::shared_ptr<const CharacterAnimationData> m_AnimationData;
    Handle<InactiveDetection> m_InactiveDetection;
    std::vector<std::string> m_Skins;
    Handle<RectTransform> m_AnimationPos;  // where reactions are played

    // --- taken at start-up ---
    Handle<SkeletonAnimation> m_SkeletonAnimation;
    Skeleton* m_Skeleton = nullptr;
    const SkeletonData* m_SkeletonData = nullptr;
    Vec3 m_IdlePosition{};                 // the own local position when the scene starts
    Handle<ui::Button> m_Button;           // the child button that takes taps

    // --- state ---
    RoutineHandle m_PlayRepeativeAnimationCoroutine;
    RoutineHandle m_PlaySingleAnimationCoroutine;
    RoutineHandle m_PlaySequentialAnimationCoroutine;
    GameplayCharacterAnimationState m_AnimationState = GameplayCharacterAnimationState::None;
    int m_ReplaysPlaying = 0;  // as the last replay event counted them

    // --- called by the drawing scene managers ---
    void PlayPaintAnimation();
    // True while the tap or the painting programme runs.
    bool IsPlayingPaintOrTapAnimation() const;
    // A stroke began: pause the inactivity timer.
    void StopInactiveDetection();
    // A picture was saved: the button goes off and he dances.
    void PlayDanceAnimation();
    // A save could not be written: the button goes off and he is sad.
    void PlaySadAnimation();
    // Bound to the button's click.
    void OnTap();

    // Steps to the spot of `animationState` and starts its programme; every
    // running programme is stopped first (`animationClipName` is for PlayByName).
    void PlayAnimation(GameplayCharacterAnimationState animationState, const std::string& animationClipName = "");
    void SetUpSkins();
    void OnInactiveDetection();
    void OnAnimationTriggered(TrackEntry& trackEntry, const Event& e);
    // A replay began: he stops the timer and watches (a tap, dance or sad
    // programme under way ends first, then he watches).
    void OnEvent(ReplayStarted e) override;
    // A replay ran to its end: he cheers (not over a dance or a sad face);
    // stopped early, he idles again once none plays.
    void OnEvent(ReplayEnded e) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float Play(const std::string& name);
    void SetButtonInteractable(bool on);
    // Where a finished programme goes: watching while a replay plays, else idle.
    GameplayCharacterAnimationState RestState() const;
    Routine PlayRepeativeAnimation(std::vector<std::string> names);
    Routine PlaySequentialAnimation(std::vector<std::string> names);
    Routine PlayRandomAnimation(std::vector<std::string> names);
    Routine PlayAnimationByName(std::string name);

    RoutineHandle m_Move;
    int m_EventListener = 0;
    int m_TimerListener = 0;
    int m_ClickListener = 0;
};

// Puts Kivvo into a drawing scene's user interface under `parent` (a canvas
// object): the mascot "KivvoGameplay" (a `size` rectangle at `idlePosition`,
// canvas units from the parent's centre) with his tap button "OnTap" over the
// figure, and the reaction spot "KivvoAnimationPos" at `reactionPosition`
// beside him. With no `inactiveDetection` he gets a timer of his own
// (5–10 s). The scene managers call the returned component.
KivvoGameplay* AddKivvoGameplay(SceneObject* parent, Vec2 idlePosition, Vec2 reactionPosition, Vec2 size,
                                InactiveDetection* inactiveDetection = nullptr);

}  // namespace kivvo::KivvoDrawingGame::Character

namespace kivvo {
using KivvoDrawingGame::Character::AddKivvoGameplay;
using KivvoDrawingGame::Character::KivvoGameplay;
}  // namespace kivvo
