// A tappable animated object of the home room. It idles (starting at a
// random moment so the room's objects move out of step); a tap plays its tap
// animation, refuses further taps until that animation has run, and acts by
// the element's type (open a popup, open the art gallery, play a sound).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "input/ITapable.h"

namespace kivvo {

enum class LiveElementType : int32_t {
    None = 0,
    NeonBoard = 1,
    NormalDrawingBoard = 2,
    ColoringBoard = 3,
    ArtGallery = 4,
    Door = 5,
    PencilBox = 6,
    ColorBucket = 7,
    Pencil = 8,
};

std::string_view ToString(LiveElementType type);
std::optional<LiveElementType> LiveElementTypeFromString(std::string_view text);

namespace KivvoDrawingGame::Elements {

class LiveElements : public Component, public ITapable {
public:
    // Seconds between a tap on the door and the gallery opening.
    static constexpr float DOOR_OPEN_DELAY = 0.35f;
    // Longest random wait before the idle animation first starts.
    static constexpr float MAX_IDLE_OFFSET = 1.0f;

    // --- scene set-up ---
    LiveElementType m_ElementType = LiveElementType::None;
    std::string m_IdleAnimation;
    std::string m_TapAnimation;

    Handle<SkeletonAnimation> m_SkeletonAnimation;
    std::shared_ptr<TrackEntry> m_TrackEntry;
    RoutineHandle m_Coroutine;

    bool IsTapable() const override { return m_IsTapable; }
    void SetIsTapable(bool value) override { m_IsTapable = value; }
    // The position is not used.
    void OnTap(Vec3 mousePosition) override;

protected:
    void Start() override;

private:
    Routine IdleAfterRandomDelay();
    Routine ReturnToIdle(float duration);
    Routine OpenGallery(bool door);
    void PlayIdle();

    bool m_IsTapable = false;
    RoutineHandle m_GalleryRoutine;
};

}  // namespace KivvoDrawingGame::Elements
using LiveElements = KivvoDrawingGame::Elements::LiveElements;
}  // namespace kivvo
