// The component that puts a skeleton in a scene: it owns the Skeleton and its
// AnimationState, advances them with Time::deltaTime() and draws them.
//
// Frame phases: Update (4) advances the tracks; LateUpdate (6) poses and fires
// the events, so an animation set in Update or by a routine (5) shows in the
// same frame's render (7). While the game is idle, a skeleton that only plays
// idle animations (AnimationState::PlaysOnlyIdle) is posed at IdlePace's rate; its clock and events keep
// the frame rate.
//
// In the world a camera draws it (skeleton units are pixels: 1 / pixelsPerUnit
// world units each). Inside the user interface, set `drawInWorld` to false and
// let the widget call Draw with its own pixel transform.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderable.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonRenderer.h"

namespace kivvo {

class SkeletonAnimation : public Renderable {
public:
    // Seconds a newly set animation fades in from the one it replaces (the
    // state's defaultMix; change it through state().defaultMix).
    static constexpr float DEFAULT_MIX = 0.15f;

    // Makes the skeleton (set-up pose) and an empty animation state. A null
    // `data` leaves the component empty: it then does and draws nothing.
    void Initialize(std::shared_ptr<const SkeletonData> data);
    // Loads `relative` from the assets folder ("skeletons/kivvo.json"); false,
    // with a log line, when it cannot be loaded.
    bool LoadAsset(const std::string& relative);
    bool IsValid() const { return m_Skeleton != nullptr; }

    // Valid only when IsValid().
    Skeleton& skeleton() { return *m_Skeleton; }
    ::kivvo::AnimationState& state() { return *m_State; }
    const SkeletonData* skeletonData() const { return m_Data.get(); }

    // Plays `name` on track 0; null (logged) when invalid or missing. A shortcut
    // for state().SetAnimation.
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);

    // Builds a skin named `skinName` from the data's skins in `skins`, in order
    // (later ones add to and replace earlier ones), makes it the skeleton's skin
    // and resets the slots to the set-up pose. Missing names are logged and skipped.
    void CombineSkins(const std::string& skinName, const std::vector<std::string>& skins);

    float timeScale = 1;
    Color color = Color::White();
    bool drawInWorld = true;

    // Advances by `seconds` and poses now (previews and tests that pose at a time).
    void Advance(float seconds);
    // Draws with a pixel transform of its own (user interface).
    void Draw(SDL_Renderer* renderer, const Affine2& skeletonToPixels, Color tint = Color::White());
    // Skeleton units → world for the object's current transform.
    Affine2 SkeletonToWorld() const;
    // The data's layout bounds in world units (axis-aligned), e.g. to size a tap
    // collider; empty when invalid.
    Rect WorldBounds() const;

    void Render(const RenderContext& ctx) override;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::unique_ptr<Skeleton> m_Skeleton;
    std::unique_ptr<::kivvo::AnimationState> m_State;
    SkeletonRenderer m_Renderer;
    bool m_Posed = false;  // LateUpdate has posed it since it was made
};

}  // namespace kivvo
