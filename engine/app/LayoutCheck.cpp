// The layout check of scripted runs.
#include "engine/app/LayoutCheck.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/ObjectLookup.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace kivvo {
namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float SLACK = 0.5f;
// A clear colour no art of the game uses.
constexpr Color SENTINEL{1, 0, 1, 1};

struct Bounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void Add(Vec2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
    bool Empty() const { return x1 < x0; }
    Rect ToRect() const { return {x0, y0, x1 - x0, y1 - y0}; }
};

std::string Label(const SceneObject* o) {
    std::string name = o->name();
    // A name of many (Selected, Picture) reads better with its parent's.
    if (name.find('/') == std::string::npos && o->parent()) name = o->parent()->name() + "/" + name;
    return "@" + name;
}

std::string Size(Rect r) { return fmt::format("{:.0f} x {:.0f}", r.width, r.height); }

std::string Where(Rect r) {
    return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", r.xMin(), float(Screen::height()) - r.yMax(), r.xMax(),
                       float(Screen::height()) - r.yMin());
}

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Covers(Rect outer, Rect inner) {
    return inner.xMin() >= outer.xMin() - SLACK && inner.yMin() >= outer.yMin() - SLACK &&
           inner.xMax() <= outer.xMax() + SLACK && inner.yMax() <= outer.yMax() + SLACK;
}

Rect ScreenArea() { return {0, 0, float(Screen::width()), float(Screen::height())}; }

// The last camera drawn that shows the object's layer on the screen.
const Camera* CameraFor(const SceneObject* o) {
    auto cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
        if (((*it)->cullingMask & (1u << (o->layer & 31))) && !(*it)->targetTexture) return *it;
    return nullptr;
}

void AddWorld(Bounds& b, const Camera* cam, Vec2 world, float z) {
    const Vec3 s = cam->WorldToScreenPoint({world.x, world.y, z});
    b.Add({s.x, s.y});
}

void AddCollider(Bounds& b, const Camera* cam, const Collider2D* c) {
    const float z = c->gameObject()->position().z;
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(c)) {
        const Vec2 m = circle->WorldCenter();
        const float r = circle->WorldRadius();
        for (Vec2 d : {Vec2{-r, -r}, Vec2{r, r}}) AddWorld(b, cam, m + d, z);
    } else if (auto* box = dynamic_cast<const BoxCollider2D*>(c)) {
        for (Vec2 p : box->WorldPoints()) AddWorld(b, cam, p, z);
    } else if (auto* poly = dynamic_cast<const PolygonCollider2D*>(c)) {
        for (Vec2 p : poly->WorldPoints()) AddWorld(b, cam, p, z);
    }
}

void AddRenderer(Bounds& b, const Camera* cam, const Renderable* r) {
    const SceneObject* o = r->gameObject();
    const float z = o->position().z;
    if (auto* sprite = dynamic_cast<const SpriteRenderer*>(r)) {
        Vec2 c[4];
        sprite->WorldCorners(c);
        for (Vec2 p : c) AddWorld(b, cam, p, z);
    } else if (auto* image = dynamic_cast<const ImageRenderer*>(r)) {
        if (!image->texture()) return;
        const float w = image->texture()->width() * image->unitsPerPixel * 0.5f;
        const float h = image->texture()->height() * image->unitsPerPixel * 0.5f;
        for (Vec2 p : {Vec2{-w, -h}, Vec2{w, -h}, Vec2{w, h}, Vec2{-w, h}}) AddWorld(b, cam, o->TransformPoint(p), z);
    } else if (auto* mesh = dynamic_cast<const MeshRenderer*>(r)) {
        if (!mesh->mesh) return;
        for (const MeshVertex& v : mesh->mesh->vertices) AddWorld(b, cam, o->TransformPoint(v.position), z);
    }
}

// The mask rectangles above `o`, intersected; the whole screen when there are none.
Rect MaskedArea(const SceneObject* o) {
    Rect area = ScreenArea();
    for (const SceneObject* a = o->parent(); a; a = a->parent())
        if (auto* m = a->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled()) area = Intersect(area, m->ScreenRect());
    return area;
}

const SceneObject* RootCanvasObject(const SceneObject* o) {
    const SceneObject* root = nullptr;
    for (const SceneObject* a = o; a; a = a->parent())
        if (a->GetComponent<Canvas>()) root = a;
    return root;
}

bool IsInside(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The interface object on top at `screen`, or null.
SceneObject* TopHit(Vec2 screen) {
    PointerEventData e;
    e.position = screen;
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(e, hits);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

// Whether a canvas (with everything under it) holds an active graphic that
// takes touches over the whole screen: a popup's backdrop, a blocker.
bool CoversTheScreen(const SceneObject* o) {
    if (!o->activeSelf()) return false;
    if (auto* g = o->GetComponent<ui::Graphic>(); g && g->isActiveAndEnabled() && g->raycastTarget) {
        Rect r;
        if (LayoutCheck::ScreenRect(o, r) && Covers(r, ScreenArea())) return true;
    }
    for (auto& c : o->children())
        if (CoversTheScreen(c.get())) return true;
    return false;
}

// Whether `o` sits under another interface layer that covers the whole screen.
bool UnderAScreenLayer(const SceneObject* o, Vec2 centre) {
    SceneObject* top = TopHit(centre);
    if (!top || IsInside(top, o)) return false;
    const SceneObject* layer = RootCanvasObject(top);
    return layer && layer != RootCanvasObject(o) && CoversTheScreen(layer);
}

// Whether the world object `o` lies under another collider that covers the
// whole screen (a wall the camera shows in front of it) at `screen`.
bool UnderAScreenCollider(const SceneObject* o, Vec2 screen) {
    const Camera* cam = CameraFor(o);
    if (!cam) return false;
    RaycastHit2D hit = Physics2D::GetRayIntersection(cam->ScreenPointToRay(screen));
    if (!hit || IsInside(hit.collider->gameObject(), o)) return false;
    Rect r;
    return LayoutCheck::ScreenRect(hit.collider->gameObject(), r) && Covers(r, ScreenArea());
}

void Collect(SceneObject* o, std::vector<SceneObject*>& controls) {
    if (o->IsDestroyed() || !o->activeSelf()) return;
    if (auto* s = o->GetComponent<ui::Selectable>();
        s && s->isActiveAndEnabled() && s->IsInteractable() && !dynamic_cast<ui::Scrollbar*>(s) &&
        CanvasGroup::AllowsInteraction(o) && o->GetComponentInParent<Canvas>())
        controls.push_back(o);
    for (auto& c : o->children()) Collect(c.get(), controls);
}

// A control the check looked at, with its rectangle on the screen (clipped by its masks).
struct Checked {
    SceneObject* object;
    Rect visible;
};

bool Overlaps(Rect a, Rect b) {
    const Rect i = Intersect(a, b);
    return i.width > SLACK && i.height > SLACK;
}

void CheckControl(SceneObject* o, bool world, float minSize, const std::vector<std::string>& exempt,
                  std::vector<std::string>& faults, std::vector<Checked>& checked) {
    Rect rect;
    if (!LayoutCheck::ScreenRect(o, rect)) return;
    const Vec2 centre = rect.center();
    const Rect masked = world ? ScreenArea() : MaskedArea(o);
    // Scrolled out of its list: not on the screen to tap, by design.
    if (!world && !masked.Contains(centre)) return;
    // A world object wholly off the screen belongs to another view of the
    // scene (the home room while the camera shows the gallery).
    // One that covers the whole screen is a backdrop that takes stray taps, not a control.
    if (world && Covers(rect, ScreenArea())) return;
    const Rect onScreen = Intersect(rect, ScreenArea());
    if (world && (onScreen.width * onScreen.height <= 0 || UnderAScreenCollider(o, onScreen.center()))) return;
    if (UnderAScreenLayer(o, centre)) return;
    const std::string name = Label(o);
    const size_t before = faults.size();
    const Rect visible = Intersect(rect, masked);
    checked.push_back({o, world ? Intersect(rect, ScreenArea()) : visible});
    if (!Covers(ScreenArea(), world ? rect : visible) || visible.width <= 0)
        faults.push_back(name + ": at " + Where(rect) + ", not wholly on the " + std::to_string(Screen::width()) + " x " +
                         std::to_string(Screen::height()) + " screen");
    const bool sized = std::none_of(exempt.begin(), exempt.end(),
                                    [o](const std::string& n) { return ObjectLookup::MatchesName(o, n); });
    if (sized && std::min(rect.width, rect.height) + SLACK < minSize)
        faults.push_back(name + ": " + Size(rect) + " pixels, less than " + fmt::format("{:g}", minSize));
    TapTarget target;
    std::string why;
    if (!ObjectLookup::Reaches(o, target, why)) {
        // Under a modal layer of the input router (a message box, a gate) it is not there for the finger.
        if (why.find(" layer '") != std::string::npos && why.find("takes every tap") != std::string::npos) {
            faults.resize(before);
            checked.pop_back();
            return;
        }
        faults.push_back(name + ": a tap at its centre misses it: " + why);
    }
}

}  // namespace

bool LayoutCheck::ScreenRect(const SceneObject* o, Rect& out) {
    if (!o) return false;
    if (auto* rt = o->GetComponent<RectTransform>(); rt && o->GetComponentInParent<Canvas>()) {
        Vec2 c[4];
        rt->GetWorldCorners(c);
        Bounds b;
        for (Vec2 p : c) b.Add(p);
        out = b.ToRect();
        return true;
    }
    const Camera* cam = CameraFor(o);
    if (!cam) return false;
    Bounds b;
    std::vector<Collider2D*> colliders;
    const_cast<SceneObject*>(o)->GetComponentsInChildren<Collider2D>(colliders);
    for (const Collider2D* c : colliders)
        if (c->isActiveAndEnabled()) AddCollider(b, cam, c);
    if (b.Empty()) {
        std::vector<Renderable*> renderers;
        const_cast<SceneObject*>(o)->GetComponentsInChildren<Renderable>(renderers);
        for (const Renderable* r : renderers)
            if (r->isActiveAndEnabled()) AddRenderer(b, cam, r);
    }
    if (b.Empty()) return false;
    out = b.ToRect();
    return true;
}

std::vector<std::string> LayoutCheck::Run(float minSize, const std::vector<std::string>& backgrounds,
                                          const std::vector<std::string>& exempt,
                                          const std::vector<std::string>& decorations,
                                          const std::vector<std::string>& panels,
                                          const std::vector<std::string>& whole) {
    std::vector<std::string> faults;
    std::vector<Checked> checked;
    Canvas::UpdateAllLayouts();
    std::vector<SceneObject*> controls;
    for (Scene* s : {&World::ActiveScene(), &World::PersistentScene()})
        for (auto& r : s->roots()) Collect(r.get(), controls);
    for (SceneObject* o : controls) CheckControl(o, false, minSize, exempt, faults, checked);
    // World objects a finger taps: those with colliders (one check per object).
    std::vector<SceneObject*> tapped;
    for (Collider2D* c : Collider2D::Enabled()) {
        SceneObject* o = c->gameObject();
        if (o->activeInHierarchy() && std::find(tapped.begin(), tapped.end(), o) == tapped.end()) tapped.push_back(o);
    }
    for (SceneObject* o : tapped) CheckControl(o, true, minSize, exempt, faults, checked);

    // Decorations no control may touch, and panels that must hold one.
    auto shown = [](const std::string& name) {
        std::vector<std::pair<SceneObject*, Rect>> out;
        for (SceneObject* d : ObjectLookup::FindAll(name)) {
            Rect r;
            if (!d->activeInHierarchy() || !LayoutCheck::ScreenRect(d, r) || !Overlaps(r, ScreenArea())) continue;
            r = Intersect(r, ScreenArea());
            // Under a popup that covers the screen (a gate) it is not what the finger sees.
            if (SceneObject* top = TopHit(r.center()); top && !IsInside(top, d)) {
                const SceneObject* layer = RootCanvasObject(top);
                if (layer && layer != RootCanvasObject(d) && CoversTheScreen(layer)) continue;
            }
            out.emplace_back(d, r);
        }
        return out;
    };
    for (const std::string& name : decorations)
        for (auto& [d, r] : shown(name))
            for (const Checked& c : checked)
                if (!IsInside(c.object, d) && !IsInside(d, c.object) && Overlaps(c.visible, r))
                    faults.push_back(Label(c.object) + ": at " + Where(c.visible) + ", over the decoration " + Label(d) +
                                     " at " + Where(r));
    for (const std::string& name : whole)
        for (SceneObject* o : ObjectLookup::FindAll(name)) {
            Rect r;
            if (!o->activeInHierarchy() || !ScreenRect(o, r)) continue;
            const Rect mask = MaskedArea(o);
            // Scrolled out of view, or off the screen: not to be seen.
            if (!mask.Contains(r.center()) || !ScreenArea().Contains(r.center())) continue;
            if (r.yMax() > mask.yMax() + SLACK || r.yMin() < mask.yMin() - SLACK)
                faults.push_back(Label(o) + ": at " + Where(r) + ", cut at its " +
                                 (r.yMax() > mask.yMax() + SLACK ? "top" : "bottom") + " by its view at " + Where(mask));
        }
    for (const std::string& name : panels)
        for (auto& [p, r] : shown(name)) {
            const bool holds = std::any_of(checked.begin(), checked.end(), [&, r = r](const Checked& c) {
                return r.Contains(c.visible.center());
            });
            if (!holds) faults.push_back(Label(p) + ": an empty panel at " + Where(r) + ", no control stands on it");
        }

    for (const std::string& name : backgrounds) {
        std::vector<SceneObject*> found = ObjectLookup::FindAll(name);
        Rect r;
        if (found.empty() || !ScreenRect(found.front(), r))
            faults.push_back("@" + name + ": no such background on the screen");
        else if (!Covers(r, ScreenArea()))
            faults.push_back("@" + name + ": covers " + Where(r) + ", not the whole screen");
    }

    // The clear colour shows where no art is drawn.
    std::vector<std::pair<Camera*, Color>> saved;
    for (Camera* cam : Camera::allCameras())
        if (!cam->targetTexture) {
            saved.emplace_back(cam, cam->backgroundColor);
            cam->backgroundColor = SENTINEL;
        }
    Renderer::RenderFrame();
    Image frame;
    const bool read = Renderer::ReadPixels(frame);
    for (auto& [cam, colour] : saved) cam->backgroundColor = colour;
    if (read) {
        Bounds bare;
        size_t count = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const Rgba8 p = frame.At(x, y);
                if (p.r == 255 && p.g == 0 && p.b == 255) {
                    ++count;
                    bare.Add({float(x), float(y)});
                }
            }
        if (count > 0)
            faults.push_back(fmt::format("{} pixels show no art, within {}", count, Where(bare.ToRect())));
    }
    return faults;
}

}  // namespace kivvo
