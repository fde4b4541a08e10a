// Kivvo on the home screen: a skeletal animation that plays an idle
// programme, a reaction when tapped, and an attention-seeking programme when
// the child has done nothing for a while (the scene's InactiveDetection).
// Programmes and how they play come from CharacterAnimationData; voice lines
// play when a running animation reaches an event, except while idling.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "input/ITapable.h"
#include "mascot/CharacterAnimationData.h"
#include "mascot/InactiveDetection.h"

namespace kivvo::KivvoDrawingGame::Character {

class KivvoHome : public Component, public ITapable {
public:
    static constexpr const char* CUSTOM_SKIN = "new-skin";
    // The analytics progression event of the introduction clip.
    static constexpr const char* INTRO_ANIMATION_EVENT = "Kivvo_IntroAnimation_Played";

    // --- scene set-up ---
    std::shared_ptr<const CharacterAnimationData> m_AnimationData;
    Handle<InactiveDetection> m_InactiveDetection;
    std::vector<std::string> m_Skins;

    // --- taken at start-up ---
    Handle<SkeletonAnimation> m_SkeletonAnimation;
    Skeleton* m_Skeleton = nullptr;
    const SkeletonData* m_SkeletonData = nullptr;

    // --- state ---
    RoutineHandle m_PlayRepeativeAnimationCoroutine;
    RoutineHandle m_PlaySingleAnimationCoroutine;
    RoutineHandle m_PlaySequentialAnimationCoroutine;
    HomeCharacterAnimationState m_AnimationState = HomeCharacterAnimationState::None;

    // ITapable: the input manager checks IsTapable at both ends of a touch.
    bool IsTapable() const override { return m_IsTapable; }
    void SetIsTapable(bool value) override { m_IsTapable = value; }
    // Not tappable until the tap programme ends; the position is not used.
    void OnTap(Vec3 mousePosition) override;

    // Starts the programme of `animationState` (`animationClipName` is used by
    // PlayByName only). A running repetitive or single programme is stopped; a
    // running sequential one goes on to its end.
    void PlayAnimation(HomeCharacterAnimationState animationState, const std::string& animationClipName = "");
    // Builds "new-skin" from m_Skins (in order, later ones adding) and resets the slots.
    void SetUpSkins();
    // The inactivity timer fired: pause it, play the inactivity programme.
    void OnInactiveDetection();
    // Voice line of an animation event (outside Idle only).
    void OnAnimationTriggered(TrackEntry& trackEntry, const Event& e);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Plays `name` once on track 0; the seconds to wait (0 when it is missing).
    float Play(const std::string& name);
    Routine PlayRepeativeAnimation(std::vector<std::string> names);
    Routine PlaySequentialAnimation(std::vector<std::string> names);
    Routine PlayRandomAnimation(std::vector<std::string> names);
    Routine PlayAnimationByName(std::string name);

    bool m_IsTapable = false;
    int m_EventListener = 0;
    int m_TimerListener = 0;
};

// Puts Kivvo into a home scene under `parent` (null: a scene root) at
// `localPosition` (world units), on the "Kivvo" tap layer with a collider
// over his figure, with the shipped skeleton, skins and animation data, and
// `inactiveDetection` as his timer. The object is named "KivvoHome".
KivvoHome* AddKivvoHome(SceneObject* parent, Vec3 localPosition, InactiveDetection* inactiveDetection,
                        float scale = 1);

// The mascot skeleton and the skins both mascots wear.
inline constexpr const char* KIVVO_SKELETON = "skeletons/kivvo.json";
inline const std::vector<std::string> KIVVO_SKINS{"default", "hat", "brush"};

}  // namespace kivvo::KivvoDrawingGame::Character

namespace kivvo {
using KivvoDrawingGame::Character::AddKivvoHome;
using KivvoDrawingGame::Character::KivvoHome;
}  // namespace kivvo
