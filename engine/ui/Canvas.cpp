// Canvases, groups, masks and the graphics' drawing.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/object/SceneObject.h"
#include "engine/render/RenderCalls.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace kivvo {
namespace {

// Keeps the enabled canvases in one list and gives each a Renderer overlay whose callback lays out
// and draws its tree. Layout fits the canvas to the screen, then walks down the active objects.
// Drawing walks the same way, passing group alpha down by value and the clip rectangle through a
// shared DrawState that each object restores. The static group and mask queries walk up from one
// object instead, so hit tests can ask without drawing.
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> l;
    return l;
}

// Inactive subtrees are skipped: a rectangle follows its parent's changes
// from the reference it last saw, so it catches up when it is shown again.
void LayoutTree(SceneObject* o) {
    if (!o->activeSelf()) return;
    // The parent goes first, because the children's rectangles are worked out from it.
    if (auto* rt = o->GetComponent<RectTransform>()) rt->UpdateLayout();
    for (auto& c : o->children()) LayoutTree(c.get());
}

// Flips from y up to SDL's y down and rounds outwards, so partly covered pixels stay inside. On a
// screen 1080 high, x 10.2, y 20.5, size 100 × 50 becomes {10, 1009, 101, 51}.
SDL_Rect ToSdlRect(Rect r, float screenHeight) {
    int x0 = int(std::floor(r.x)), x1 = int(std::ceil(r.xMax()));
    int y0 = int(std::floor(screenHeight - r.yMax())), y1 = int(std::ceil(screenHeight - r.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// One instance is passed by reference through the whole walk; `clip` has meaning only while
// `clipping` is set.
struct DrawState {
    SDL_Renderer* r;
    float screenHeight;
    float scale;
    bool clipping = false;
    SDL_Rect clip{};
};

void DrawTree(SceneObject* o, float alpha, DrawState& st) {
    if (!o->activeSelf() || o->IsDestroyed()) return;
    // A group of 0.5 inside another of 0.5 draws at 0.25, or at 0.5 when it ignores its parents.
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled())
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    bool hadClip = st.clipping;
    SDL_Rect oldClip = st.clip;
    if (auto* m = o->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled()) {
        SDL_Rect mine = ToSdlRect(m->ScreenRect(), st.screenHeight);
        SDL_Rect inter = mine;
        // Nested masks can only narrow the clip. Without an overlap the result is set to empty
        // explicitly, which ends the subtree below.
        if (st.clipping && !SDL_IntersectRect(&st.clip, &mine, &inter)) inter = {0, 0, 0, 0};
        st.clip = inter;
        st.clipping = true;
        if (inter.w <= 0 || inter.h <= 0) {
            // The renderer has not been given the new clip yet, so restoring the state is enough
            // here.
            st.clip = oldClip;
            st.clipping = hadClip;
            return;  // nothing of this subtree can show
        }
        RenderCalls::SetClipRect(st.r, &st.clip);
    }
    ui::DrawContext ctx{st.r, alpha, st.screenHeight, st.scale};
    // The object's own graphics come before its children, which therefore lie on top.
    for (auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* g = dynamic_cast<ui::Graphic*>(c.get())) g->DrawGraphic(ctx);
    for (size_t i = 0; i < o->children().size(); ++i) DrawTree(o->children()[i].get(), alpha, st);
    // Puts the parent's clip back for the next sibling, and skips the renderer call when this
    // object changed nothing.
    if (st.clipping != hadClip || oldClip.x != st.clip.x || oldClip.y != st.clip.y || oldClip.w != st.clip.w ||
        oldClip.h != st.clip.h) {
        st.clipping = hadClip;
        st.clip = oldClip;
        RenderCalls::SetClipRect(st.r, hadClip ? &st.clip : nullptr);
    }
}

}  // namespace

// Blending in logarithms treats doubling and halving alike. With the default reference and match,
// a 3840 × 1080 screen gives logs 1 and 0, so 2^0.5, about 1.41. A reference without a positive
// size gives 1.
float Canvas::scaleFactor() const {
    float w = float(Screen::width()), h = float(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Canvas::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Enabled().push_back(this);
    // The callback holds a raw `this`, so the overlay must be removed before the canvas goes away.
    m_Overlay = Renderer::AddOverlay(sortingOrder, [this](SDL_Renderer* r) { Draw(r); });
}

void Canvas::OnDisable() {
    auto& e = Enabled();
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
    if (m_Overlay) Renderer::RemoveOverlay(m_Overlay);
    // Zero marks the overlay as removed, so OnDestroy does not remove it again.
    m_Overlay = 0;
}

void Canvas::OnDestroy() {
    if (m_Overlay) Renderer::RemoveOverlay(m_Overlay);
    m_Overlay = 0;
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    for (Canvas* c : Enabled())
        if (!c->gameObject()->IsDestroyed()) out.push_back(c);
    // Stable, so canvases of equal order stay in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::UpdateAllLayouts() {
    for (Canvas* c : All()) c->UpdateLayout();
}

// Overwrites the canvas object's transform on each call, so values set there by hand do not last.
// The size is the screen divided by the scale: 3840 × 1080 at 1.414 gives about 2715 × 764 units,
// which scale back to the full screen.
void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float s = scaleFactor();
    float w = float(Screen::width()), h = float(Screen::height());
    SceneObject* o = gameObject();
    o->localPosition = {w * 0.5f, h * 0.5f, 0};
    o->localRotation = 0;
    o->localScale = {s, s, 1};
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {w / s, h / s};
    LayoutTree(o);
}

void Canvas::Draw(SDL_Renderer* r) {
    UpdateLayout();
    // `sortingOrder` is a public field that can change at any time, so it is passed on at each
    // draw.
    if (m_Overlay) Renderer::SetOverlayOrder(m_Overlay, sortingOrder);
    DrawState st{r, float(Screen::height()), scaleFactor()};
    DrawTree(gameObject(), 1.0f, st);
    RenderCalls::SetClipRect(r, nullptr);
}

// ---------------------------------------------------------------- groups, masks

float CanvasGroup::AlphaOf(const SceneObject* o) {
    float a = 1;
    for (; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
            a *= g->alpha;
            if (g->ignoreParentGroups) break;
        }
    return a;
}

// The nearest blocking group decides. A group that allows raycasts and ignores its parents ends
// the walk, so a refusal above it has no effect.
bool CanvasGroup::AllowsRaycasts(const SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) break;
        }
    return true;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    return true;
}

// A rotated mask yields the upright box around its corners, larger than the rectangle itself.
// Without a RectTransform the result is empty.
Rect RectMask2D::ScreenRect() const {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return {};
    Vec2 c[4];
    rt->GetWorldCorners(c);
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (auto& p : c) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The walk starts at `o`, so a mask on the object itself counts too; points on the edge pass.
bool RectMask2D::PassesMasks(const SceneObject* o, Vec2 screen) {
    for (; o; o = o->parent())
        if (auto* m = o->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled()) {
            Rect r = m->ScreenRect();
            if (screen.x < r.x || screen.x > r.xMax() || screen.y < r.y || screen.y > r.yMax()) return false;
        }
    return true;
}

}  // namespace kivvo
