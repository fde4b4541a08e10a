// Neon board of the home room.
#include "drawing/neon/NeonBoard.h"

#include "core/PopupRegistry.h"
#include "engine/app/Random.h"
#include "engine/object/SceneObject.h"

namespace kivvo {

// Runs a looping idle animation that begins after a random wait of up to one second, so boards
// need not move in step. A tap refuses further taps, opens the registered popup and plays a
// one-shot animation; ReturnToIdle then restores both idling and tapping.
void NeonBoard::Start() {
    m_IsTapable = true;
    m_SkeletonAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    StartRoutine(IdleAfterRandomDelay());
}

Routine NeonBoard::IdleAfterRandomDelay() {
    co_await WaitSeconds{Random::Range(0.0f, 1.0f)};
    if (SkeletonAnimation* anim = m_SkeletonAnimation.Get()) m_TrackEntry = anim->SetAnimation(0, m_IdleAnimation, true);
}

void NeonBoard::OnTap(Vec3) {
    m_IsTapable = false;
    PopupRegistry::Show(PopupRegistry::NEON_DRAWING_SELECTION);
    SkeletonAnimation* anim = m_SkeletonAnimation.Get();
    m_TrackEntry = anim ? anim->SetAnimation(0, m_TapAnimation, false) : nullptr;
    // A return still pending from an earlier tap would cut the new animation short.
    m_Return.Stop();
    // Without a track entry the wait is 0 seconds, so the board still becomes tapable again.
    m_Return = StartRoutine(ReturnToIdle(m_TrackEntry ? m_TrackEntry->duration() : 0.0f));
}

Routine NeonBoard::ReturnToIdle(float duration) {
    co_await WaitSeconds{duration};
    if (SkeletonAnimation* anim = m_SkeletonAnimation.Get()) m_TrackEntry = anim->SetAnimation(0, m_IdleAnimation, true);
    m_IsTapable = true;
}

}  // namespace kivvo
