// Objects by name, and where a tap on them lands.
#include "engine/app/ObjectLookup.h"

#include <cmath>
#include <tuple>

#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/input/InputRouter.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace kivvo {
namespace {

// Turns a name into scene objects and tests for each whether a tap at its centre would land on it.
// Collect walks the hierarchy and MatchesName judges each object; ProbeObject then hands a match
// to ProbeInterface or ProbeWorld, which fill a Probe with the tap point and either a rank or a
// reason. Best picks the highest rank among the reachable ones. FindTapTarget and Describe settle
// the canvas layouts before they probe, while Reaches probes at once and so relies on its caller
// for current layouts.
void Collect(SceneObject* o, std::string_view name, bool includeInactive, std::vector<SceneObject*>& out) {
    // Returning here leaves out the whole subtree, even children whose own active flag is on.
    if (o->IsDestroyed() || (!includeInactive && !o->activeSelf())) return;
    if (ObjectLookup::MatchesName(o, name)) out.push_back(o);
    for (auto& c : o->children()) Collect(c.get(), name, includeInactive, out);
}

// An object counts as inside itself, so a hit on a control or on its label both pass.
bool IsInside(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The far edges are exclusive: at width 1920, x = 1919.5 is on the screen and 1920 is not.
bool OnScreen(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x < float(Screen::width()) && p.y < float(Screen::height()); }

// Messages count y from the top, as scripts do, while probes count it from the bottom: at height
// 1080 the point (100, 80) prints as (100, 1000).
std::string Where(Vec2 p) { return "(" + std::to_string(int(std::lround(p.x))) + ", " + std::to_string(int(std::lround(float(Screen::height()) - p.y))) + ")"; }

// Higher is nearer the player's finger.
using Rank = std::tuple<int, int, int, float>;

struct Probe {
    SceneObject* object = nullptr;
    Vec2 screen;
    bool reachable = false;
    // Set only on success. Tuples compare from left to right, so distance decides only when the
    // first three parts tie; it is stored negated to make nearer greater.
    Rank rank{};
    std::string why;  // when not reachable
};

Vec2 ColliderCentre(const Collider2D* c) {
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(c)) return circle->WorldCenter();
    std::vector<Vec2> points;
    if (auto* box = dynamic_cast<const BoxCollider2D*>(c)) points = box->WorldPoints();
    else if (auto* poly = dynamic_cast<const PolygonCollider2D*>(c)) points = poly->WorldPoints();
    if (points.empty()) return c->gameObject()->TransformPoint(c->offset);
    Vec2 sum{};
    for (Vec2 p : points) sum = sum + p;
    Vec2 mean = sum * (1.0f / float(points.size()));
    // The mean can fall outside the shape: an L with corners (0,0), (4,0), (4,1), (1,1), (1,4),
    // (0,4) has its mean near (1.67, 1.67) and the middle of its bounds at (2, 2), both outside,
    // so the first corner (0, 0) is returned.
    if (c->OverlapPoint(mean)) return mean;
    // A concave outline: the middle of its bounds, if that is inside.
    Vec2 lo = points[0], hi = points[0];
    for (Vec2 p : points) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    Vec2 mid = (lo + hi) * 0.5f;
    return c->OverlapPoint(mid) ? mid : points[0];
}

// Why a tap cannot reach below the topmost modal layer.
std::string CoveringLayer() {
    return "the " + std::string(ToString(InputRouter::TopLayer())) + " layer '" + InputRouter::TopName() +
           "' takes every tap";
}

// The top hit of the pointer event system at `screen`.
RaycastResult TopHit(Vec2 screen) {
    PointerEventData e;
    e.position = screen;
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(e, hits);
    // Relies on RaycastAll leaving the frontmost hit first.
    return hits.empty() ? RaycastResult{} : hits.front();
}

void ProbeInterface(Probe& p, RectTransform* rt) {
    Vec2 c[4];
    rt->GetWorldCorners(c);
    // World corners serve directly as screen pixels here, with no camera in between. Corners 0 and
    // 2 are opposite, so their midpoint is the centre even of a rotated rectangle.
    p.screen = (c[0] + c[2]) * 0.5f;
    if (!OnScreen(p.screen)) {
        p.why = "its centre " + Where(p.screen) + " lies off the screen";
        return;
    }
    // Tested before the raycast so that the message can name the mask. The walk starts at the
    // object itself, so its own mask counts too.
    for (const SceneObject* a = p.object; a; a = a->parent())
        if (auto* m = a->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled() && !RectMask2D::PassesMasks(a, p.screen)) {
            p.why = "'" + a->name() + "' clips its centre " + Where(p.screen) + " away (scrolled out of view)";
            return;
        }
    RaycastResult hit = TopHit(p.screen);
    SceneObject* top = hit.gameObject.Get();
    if (!top) {
        p.why = InputRouter::SceneTakesInput() ? "nothing at its centre " + Where(p.screen) + " takes a tap"
                                               : CoveringLayer();
        return;
    }
    if (!IsInside(top, p.object)) {
        p.why = "'" + top->name() + "' lies over its centre " + Where(p.screen);
        return;
    }
    p.reachable = true;
    p.rank = {hit.module ? hit.module->priority() : 0, hit.sortingOrder, hit.depth, -hit.distance};
}

// The camera drawn last that shows the world point: its screen point, or false.
Camera* CameraShowing(const SceneObject* o, Vec3 world, Vec2& screen) {
    auto cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        Camera* cam = *it;
        // The layer number selects one bit of the mask, so layer 5 tests the bit of value 32. A
        // camera that draws into a texture does not put its picture straight on the screen and is
        // passed over.
        if (!(cam->cullingMask & (1u << (o->layer & 31))) || cam->targetTexture) continue;
        Vec3 s = cam->WorldToScreenPoint(world);
        // A point behind the camera has negative z, yet its projected x and y could still fall
        // inside the rectangle.
        if (s.z < 0 || !cam->pixelRect().Contains({s.x, s.y})) continue;
        screen = {s.x, s.y};
        return cam;
    }
    return nullptr;
}

void ProbeWorld(Probe& p) {
    Collider2D* collider = nullptr;
    std::vector<Collider2D*> colliders;
    p.object->GetComponentsInChildren<Collider2D>(colliders);
    // The first enabled collider alone sets the aim point, but a hit on any other collider of the
    // object still passes below.
    for (Collider2D* c : colliders)
        if (c->isActiveAndEnabled()) {
            collider = c;
            break;
        }
    Vec3 world = p.object->position();
    if (collider) {
        Vec2 centre = ColliderCentre(collider);
        // The 2D centre has no depth; z comes from the collider's own object, since a perspective
        // camera needs it to find the right pixel.
        world = {centre.x, centre.y, collider->gameObject()->position().z};
    }
    Camera* cam = CameraShowing(p.object, world, p.screen);
    if (!cam) {
        p.why = "no camera shows it on the screen";
        return;
    }
    if (!OnScreen(p.screen)) {
        p.why = "its centre " + Where(p.screen) + " lies off the screen";
        return;
    }
    if (!InputRouter::SceneTakesInput()) {
        p.why = CoveringLayer();
        return;
    }
    if (collider) {
        RaycastHit2D hit = Physics2D::GetRayIntersection(cam->ScreenPointToRay(p.screen));
        if (!hit) {
            p.why = "no collider lies under its centre " + Where(p.screen);
            return;
        }
        if (!IsInside(hit.collider->gameObject(), p.object)) {
            p.why = "'" + hit.collider->gameObject()->name() + "' lies over its centre " + Where(p.screen);
            return;
        }
        p.reachable = true;
        p.rank = {0, 0, 0, -hit.distance};
        return;
    }
    // A picture without colliders: the tap goes to the world unless an interface graphic takes it.
    RaycastResult hit = TopHit(p.screen);
    // A hit from another kind of raycaster does not block the picture.
    if (hit.isValid() && dynamic_cast<GraphicRaycaster*>(hit.module)) {
        p.why = "'" + hit.gameObject.Get()->name() + "' lies over its centre " + Where(p.screen);
        return;
    }
    p.reachable = true;
    // Priority -1 ranks a picture behind colliders whatever the distance: (0, 0, 0, -30) beats
    // (-1, 0, 0, -5).
    p.rank = {-1, 0, 0, -(world.z - cam->gameObject()->position().z)};
}

Probe ProbeObject(SceneObject* o) {
    Probe p;
    p.object = o;
    auto* rt = o->GetComponent<RectTransform>();
    Canvas* canvas = o->GetComponentInParent<Canvas>();
    // A RectTransform without an enabled canvas above it is probed as a world object.
    if (rt && canvas && canvas->isActiveAndEnabled()) ProbeInterface(p, rt);
    else ProbeWorld(p);
    return p;
}

// The reachable object of that name nearest the finger, or null.
const Probe* Best(std::vector<Probe>& probes) {
    // The result points into `probes`, so it lasts only as long as that vector stays alive and
    // unchanged. On equal ranks the earlier object wins.
    const Probe* best = nullptr;
    for (const Probe& p : probes)
        if (p.reachable && (!best || p.rank > best->rank)) best = &p;
    return best;
}

std::string OneLine(std::string s) {
    std::string out;
    for (char ch : s) {
        if (ch == '\n') out += "\\n";
        else if (ch != '\r') out += ch;
    }
    return out;
}

}  // namespace

bool ObjectLookup::MatchesName(const SceneObject* o, std::string_view name) {
    if (!o || name.empty()) return false;
    if (o->name() == name) return true;
    // The path from an ancestor down to the object, built upwards while it can still match.
    std::string path = o->name();
    // For the name "3/OnDelete", "OnDelete" is shorter, so the parent "3" is put in front and the
    // paths are equal. Once the path is as long as the name, a further ancestor could only make it
    // too long.
    for (const SceneObject* a = o->parent(); a && path.size() < name.size(); a = a->parent()) {
        path = a->name() + "/" + path;
        if (path == name) return true;
    }
    return false;
}

std::vector<SceneObject*> ObjectLookup::FindAll(std::string_view name, bool includeInactive) {
    std::vector<SceneObject*> out;
    // The active scene comes first, so callers that take the first element prefer it to the
    // persistent one.
    for (Scene* s : {&World::ActiveScene(), &World::PersistentScene()})
        for (auto& r : s->roots()) Collect(r.get(), name, includeInactive, out);
    return out;
}

bool ObjectLookup::FindTapTarget(std::string_view name, TapTarget& out, std::string& error) {
    Canvas::UpdateAllLayouts();  // objects made since the last frame have their places
    std::vector<SceneObject*> active = FindAll(name);
    if (active.empty()) {
        // The second search, with inactive objects, only chooses between the two messages.
        error = FindAll(name, true).empty() ? "there is no object named @" + std::string(name)
                                            : "every object named @" + std::string(name) + " is inactive";
        return false;
    }
    std::vector<Probe> probes;
    for (SceneObject* o : active) probes.push_back(ProbeObject(o));
    if (const Probe* best = Best(probes)) {
        out = {best->object, best->screen};
        return true;
    }
    // The first object in hierarchy order supplies the reason; the others are only counted.
    error = "no tap reaches @" + std::string(name) + ": " + probes[0].why;
    if (probes.size() > 1) error += " (and " + std::to_string(probes.size() - 1) + " more of that name, none reachable)";
    return false;
}

// `out` is filled even when the tap does not reach; a null object leaves both outputs untouched.
bool ObjectLookup::Reaches(SceneObject* object, TapTarget& out, std::string& why) {
    if (!object) return false;
    const Probe p = ProbeObject(object);
    out = {object, p.screen};
    why = p.why;
    return p.reachable;
}

bool ObjectLookup::Describe(std::string_view name, std::string& out, std::string& error) {
    Canvas::UpdateAllLayouts();
    std::vector<SceneObject*> active = FindAll(name);
    SceneObject* o = nullptr;
    bool reachable = false;
    if (!active.empty()) {
        std::vector<Probe> probes;
        for (SceneObject* a : active) probes.push_back(ProbeObject(a));
        const Probe* best = Best(probes);
        o = best ? best->object : active[0];
        reachable = best != nullptr;
    } else {
        std::vector<SceneObject*> all = FindAll(name, true);
        if (all.empty()) {
            error = "there is no object named @" + std::string(name);
            return false;
        }
        o = all[0];
    }
    // Text comes before state, so an inactive text object still gives its text.
    if (auto* text = o->GetComponent<ui::Text>()) {
        out = OneLine(text->text);
        return true;
    }
    if (!o->activeInHierarchy()) {
        out = "inactive";
        return true;
    }
    auto* selectable = o->GetComponent<ui::Selectable>();
    // A covered control reads as not interactable even when it is enabled itself.
    bool interactable = reachable && CanvasGroup::AllowsInteraction(o) && (!selectable || selectable->IsInteractable());
    out = interactable ? "active, interactable" : "active, not interactable";
    return true;
}

}  // namespace kivvo
