// Tweens as engine-owned routines.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/IdlePace.h"
#include "engine/app/Time.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace kivvo {
namespace {

// Runs each tween as a coroutine. Move, Scale and Resize wrap their target in a Handle and give
// Run a getter and a setter for one property; Run then eases that value frame by frame until the
// duration is used up. Track lists these routines beside their object so that Cancel and
// IsTweening can find them. Value has no object, so its routine is not listed and has to be
// stopped through the returned handle.
struct Running {
    Handle<SceneObject> object;
    RoutineHandle routine;
};

std::vector<Running>& List() {
    static std::vector<Running> l;
    return l;
}

// Entries are not removed when a routine ends or its object dies, so each use of the list by
// Track, Cancel or IsTweening sweeps them out here.
void Prune() {
    std::erase_if(List(), [](const Running& r) { return !r.routine.IsRunning() || !r.object; });
}

// NaN, infinite and negative durations become 0. Run leaves its loop on `t >= duration`, which
// would never be true for NaN or infinity.
float SafeDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0; }

// Eases `get`'s value at the start towards `to`; `alive` guards the target.
template <typename V, typename Alive, typename GetF, typename SetF>
Routine Run(Alive alive, GetF get, SetF set, V to, float duration, TweenOptions o) {
    if (o.delay > 0) co_await WaitSeconds{o.delay};
    if (!alive()) co_return;
    // Read after the delay, so the move starts from where the target is then, not from where it
    // was when the tween was requested.
    V start = get();
    V change = to - start;
    float t = 0;
    for (;;) {
        co_await NextFrame{};
        // The target may have died while the routine was suspended, so this is checked before each
        // use of it.
        if (!alive()) co_return;
        t += Time::deltaTime();
        IdlePace::NoteMotion();
        // The last step skips the curve and sets `to` itself, free of rounding. With a duration of
        // 0.5 and frames of 0.2 s, 0.2 and 0.4 are eased and 0.6 ends the loop.
        if (t >= duration) break;
        set(Easing::Ease(o.ease, t, start, change, duration));
    }
    set(to);
    if (o.onComplete) o.onComplete();
}

RoutineHandle Track(SceneObject* o, RoutineHandle h) {
    Prune();
    if (o && h.IsRunning()) List().push_back({Handle<SceneObject>(o), h});
    return h;
}

}  // namespace

RoutineHandle Tween::Move(SceneObject* object, Vec3 to, float duration, TweenOptions options) {
    if (!object) return {};
    Handle<SceneObject> h(object);
    return Track(object, Routines::Start(Run<Vec3>([h] { return bool(h); }, [h] { return h->localPosition; },
                                                   [h](Vec3 v) { h->localPosition = v; }, to, SafeDuration(duration),
                                                   std::move(options))));
}

RoutineHandle Tween::Scale(SceneObject* object, Vec3 to, float duration, TweenOptions options) {
    if (!object) return {};
    Handle<SceneObject> h(object);
    return Track(object, Routines::Start(Run<Vec3>([h] { return bool(h); }, [h] { return h->localScale; },
                                                   [h](Vec3 v) { h->localScale = v; }, to, SafeDuration(duration),
                                                   std::move(options))));
}

RoutineHandle Tween::Resize(RectTransform* rect, Vec2 to, float duration, TweenOptions options) {
    if (!rect) return {};
    Handle<RectTransform> h(rect);
    // Listed under the rectangle's object, so cancelling that object stops its resize too, while
    // the handle guards the rectangle itself.
    return Track(rect->gameObject(),
                 Routines::Start(Run<Vec2>([h] { return bool(h); }, [h] { return h->size(); },
                                           [h](Vec2 v) { h->SetSize(v); }, to, SafeDuration(duration),
                                           std::move(options))));
}

RoutineHandle Tween::Value(float from, float to, float duration, std::function<void(float)> apply, TweenOptions options) {
    if (!apply) return {};
    // Shared because the getter and setter are separate lambdas. `from` itself is not passed to
    // `apply`; the first call comes a frame later.
    auto cur = std::make_shared<float>(from);
    return Routines::Start(Run<float>([] { return true; }, [cur] { return *cur; },
                                      [cur, apply](float v) {
                                          *cur = v;
                                          apply(v);
                                      },
                                      to, SafeDuration(duration), std::move(options)));
}

void Tween::Cancel(SceneObject* object) {
    for (auto& r : List())
        if (r.object.Get() == object) r.routine.Stop();
    // Stopped entries are erased after the loop, since erasing inside it would invalidate the
    // iteration.
    Prune();
}

bool Tween::IsTweening(SceneObject* object) {
    Prune();
    for (auto& r : List())
        if (r.object.Get() == object) return true;
    return false;
}

}  // namespace kivvo
