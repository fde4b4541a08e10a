// The animated neon board: idles, and on a tap plays its tap animation and
// opens the neon page popup; taps are refused until the tap animation has run.
#pragma once

#include <memory>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "input/ITapable.h"

namespace kivvo {

class NeonBoard : public Component, public ITapable {
public:
    // --- scene set-up ---
    std::string m_IdleAnimation;
    std::string m_TapAnimation;

    Handle<SkeletonAnimation> m_SkeletonAnimation;
    std::shared_ptr<TrackEntry> m_TrackEntry;

    bool IsTapable() const override { return m_IsTapable; }
    void SetIsTapable(bool value) override { m_IsTapable = value; }
    void OnTap(Vec3 position) override;

protected:
    void Start() override;

private:
    Routine IdleAfterRandomDelay();
    Routine ReturnToIdle(float duration);

    bool m_IsTapable = false;
    RoutineHandle m_Return;
};

}  // namespace kivvo
