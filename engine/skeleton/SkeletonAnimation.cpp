// Skeleton component: advances with the frame clock, poses late, draws in the world.
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/app/IdlePace.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"

namespace kivvo {

// Carries one skeleton through the frame: Update only moves the tracks' clocks, LateUpdate turns
// them into a pose and then into bone world transforms, and Render or Draw hands the result to the
// renderer. Initialize makes the skeleton and its animation state together, so IsValid, which
// looks at the skeleton alone, answers for both. m_Posed is cleared when the skeleton is made or
// its skin combined, so that a fresh pose comes before an idle one may be held.
void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    m_Data = std::move(data);
    if (!m_Data) {
        m_Skeleton.reset();
        m_State.reset();
        return;
    }
    m_Skeleton = std::make_unique<Skeleton>(m_Data);
    m_Posed = false;
    m_State = std::make_unique<::kivvo::AnimationState>(m_Data);
    m_State->defaultMix = DEFAULT_MIX;
}

bool SkeletonAnimation::LoadAsset(const std::string& relative) {
    Initialize(SkeletonData::LoadAsset(relative));
    if (!IsValid()) Log::Errorf("SkeletonAnimation on '{}': skeleton \"{}\" missing; nothing is drawn",
                                gameObject() ? gameObject()->name() : "?", relative);
    return IsValid();
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    if (!IsValid()) {
        Log::Warningf("SkeletonAnimation on '{}': no skeleton to play \"{}\"",
                      gameObject() ? gameObject()->name() : "?", name);
        return nullptr;
    }
    return m_State->SetAnimation(track, name, loop);
}

void SkeletonAnimation::CombineSkins(const std::string& skinName, const std::vector<std::string>& skins) {
    if (!IsValid()) return;
    auto combined = std::make_shared<Skin>(skinName);
    for (const std::string& name : skins) {
        if (auto s = m_Data->FindSkin(name)) combined->AddSkin(*s);
        else Log::Warningf("Skeleton '{}': no skin named \"{}\" to combine into \"{}\"", m_Data->name(), name, skinName);
    }
    m_Skeleton->SetSkin(std::move(combined));
    // Must follow SetSkin: the reset looks each set-up attachment up in the skin that is current
    // by then.
    m_Skeleton->SetSlotsToSetupPose();
    // The reset dropped what the tracks had keyed on the slots, so the next LateUpdate has to pose
    // even when only idle animations play.
    m_Posed = false;
}

void SkeletonAnimation::Advance(float seconds) {
    if (!IsValid()) return;
    m_State->Update(seconds * timeScale);
    m_State->Apply(*m_Skeleton);
    m_Skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::Update() {
    if (IsValid()) m_State->Update(Time::deltaTime() * timeScale);
}

void SkeletonAnimation::LateUpdate() {
    if (!IsValid()) return;
    // An idle animation between its paced poses keeps the pose on screen; its
    // events still come in their own frame.
    if (m_Posed && m_State->PlaysOnlyIdle() && !IdlePace::PoseDue()) {
        IdlePace::NoteHeld();
        m_State->ApplyEvents();
        return;
    }
    m_State->Apply(*m_Skeleton);
    // Runs after Apply, so bone values changed by its callbacks still reach this frame's world
    // transforms.
    m_Skeleton->UpdateWorldTransform();
    m_Posed = true;
}

Affine2 SkeletonAnimation::SkeletonToWorld() const {
    const SceneObject* o = gameObject();
    // At 100 pixels per unit this is 0.01, so art 200 pixels wide covers 2 world units before the
    // object's own scale.
    float unit = m_Data ? 1.0f / m_Data->pixelsPerUnit() : 0.01f;
    Affine2 object = o ? Affine2::TRS(o->position().xy(), o->rotation(), o->lossyScale().xy()) : Affine2{};
    return object * Affine2::TRS({0, 0}, 0, {unit, unit});
}

Rect SkeletonAnimation::WorldBounds() const {
    if (!IsValid()) return {};
    Rect b = m_Data->bounds();
    // Data without a usable layout size falls back to the attachments as posed now, so the answer
    // then changes with the animation.
    if (b.width <= 0 || b.height <= 0) b = ComputeSkeletonBounds(*m_Skeleton);
    Affine2 m = SkeletonToWorld();
    // All four corners are needed because the object may be rotated: a 2 by 1 box turned 90
    // degrees comes out 1 by 2.
    Vec2 c[4] = {m.Apply({b.xMin(), b.yMin()}), m.Apply({b.xMax(), b.yMin()}), m.Apply({b.xMax(), b.yMax()}),
                 m.Apply({b.xMin(), b.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SkeletonAnimation::Draw(SDL_Renderer* renderer, const Affine2& skeletonToPixels, Color tint) {
    if (!IsValid()) return;
    m_Renderer.Draw(renderer, *m_Skeleton, skeletonToPixels,
                    {tint.r * color.r, tint.g * color.g, tint.b * color.b, tint.a * color.a});
}

void SkeletonAnimation::Render(const RenderContext& ctx) {
    if (!drawInWorld || !IsValid()) return;
    Draw(ctx.renderer, ctx.worldToPixels * SkeletonToWorld());
}

}  // namespace kivvo
