// Colliders, layers and casts.
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Renderable.h"

namespace kivvo {
namespace {

// Keeps the layer names and the list of enabled colliders, and answers point and ray queries
// against them. Colliders add themselves to the list on enable and leave it on disable or
// destruction; a query walks the list, filters by active state and layer mask, asks the collider's
// own shape test, and sorts the hits. Boxes and polygons share the same polygon helpers on
// world-space points, while circles are solved directly. Shapes are worked out from the object's
// transform during the query, so there is no cached geometry to refresh after a move.
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}

// Holds plain pointers and owns none of them. Being a function-local static, it is built on first
// use, whichever collider gets there first. Its order is the order of enabling, which decides ties
// in the stable sorts below.
std::vector<Collider2D*>& List() {
    static std::vector<Collider2D*> l;
    return l;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Even-odd test: counts the edges crossed by a ray going towards +x. For the square (0,0), (2,0),
// (2,2), (0,2) and the point (1,1), only the edge at x = 2 lies to the right, so one toggle means
// inside.
bool PointInPolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[j];
        // The first comparison passes only edges whose ends lie on different sides of p.y, so b.y
        // - a.y is never zero in the division, and a corner shared by two edges is not counted
        // twice as the line passes through.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Also counts points exactly on an edge as inside (a tap on an outline hits).
bool PointInOrOnPolygon(const std::vector<Vec2>& poly, Vec2 p) {
    if (poly.size() < 3) return false;
    if (PointInPolygon(poly, p)) return true;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[j], b = poly[i];
        Vec2 ab = b - a;
        float len2 = ab.SqrLength();
        // Repeated points give an edge of no length, which would divide by zero below.
        if (len2 <= 0) continue;
        float t = std::clamp(Vec2::Dot(p - a, ab) / len2, 0.0f, 1.0f);
        // Compares squared lengths, so 1e-10 means within 0.00001 units of the edge.
        if ((a + ab * t - p).SqrLength() < 1e-10f) return true;
    }
    return false;
}

// Solves o + d*t = a + e*u for each edge and keeps the smallest t. From (0,0) along (1,0), the
// edge from (2,-1) to (2,1) gives den 2, t = 4 / 2 = 2 and u = 1 / 2, a hit at its middle. t is a
// distance only when d has unit length.
bool RayPolygon(const std::vector<Vec2>& poly, Vec2 o, Vec2 d, float& dist, Vec2& normal) {
    if (poly.size() < 3) return false;
    // A ray starting inside or on the outline hits at once, with a normal facing back along the
    // ray.
    if (PointInOrOnPolygon(poly, o)) {
        dist = 0;
        normal = -d;
        return true;
    }
    bool hit = false;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[j], e = poly[i] - poly[j];
        float den = Cross(d, e);
        // The edge is parallel to the ray or has no length, so there is no single crossing point.
        if (std::fabs(den) < 1e-12f) continue;
        Vec2 ao = a - o;
        float t = Cross(ao, e) / den;
        float u = Cross(ao, d) / den;
        if (t >= 0 && u >= 0 && u <= 1 && t < best) {
            best = t;
            Vec2 n{e.y, -e.x};
            n = n.Normalized();
            // Flipping the normal against the ray makes the result independent of whether the
            // points run clockwise or not.
            if (Vec2::Dot(n, d) > 0) n = -n;
            normal = n;
            hit = true;
        }
    }
    if (hit) dist = best;
    return hit;
}

float Depth(const Collider2D* c) { return c->gameObject()->position().z; }

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (!n[size_t(i)].empty() && n[size_t(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[size_t(layer)] : ""; }

// Defining the same name at the same index again succeeds and changes nothing. A new name for a
// used index replaces the old one, which then no longer resolves; masks built earlier still match,
// because they store the index bit.
bool Layers::Define(int index, const std::string& name) {
    if (index < 8 || index > 31 || name.empty()) {
        Log::Errorf("Layer {} '{}' cannot be defined: user layers are 8..31 with a name", index, name);
        return false;
    }
    int existing = NameToLayer(name);
    if (existing == index) return true;
    if (existing >= 0) {
        Log::Errorf("Layer name '{}' is already layer {}", name, existing);
        return false;
    }
    Names()[size_t(index)] = name;
    return true;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0) Log::Warningf("Layer mask: no layer named '{}'", n);
        else mask |= 1u << l;
    }
    return mask;
}

// ---------------------------------------------------------------- colliders

const std::vector<Collider2D*>& Collider2D::Enabled() { return List(); }
void Collider2D::OnEnable() { List().push_back(this); }
void Collider2D::OnDisable() {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
// Removes the pointer again in case the collider is destroyed while still listed; a stale entry
// would be dereferenced by the next query. Does nothing when OnDisable has already removed it.
Collider2D::~Collider2D() {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// Offset is added before the matrix is applied, so it turns and scales with the object. Corners go
// round the outline in order, as the polygon helpers need.
std::vector<Vec2> BoxCollider2D::WorldPoints() const {
    Affine2 m = LocalToWorldMatrix(*gameObject());
    Vec2 h = size * 0.5f;
    return {m.Apply(offset + Vec2{-h.x, -h.y}), m.Apply(offset + Vec2{h.x, -h.y}), m.Apply(offset + Vec2{h.x, h.y}),
            m.Apply(offset + Vec2{-h.x, h.y})};
}
bool BoxCollider2D::OverlapPoint(Vec2 w) const { return PointInOrOnPolygon(WorldPoints(), w); }
bool BoxCollider2D::IntersectRay(Vec2 o, Vec2 d, float& dist, Vec2& n) const {
    return RayPolygon(WorldPoints(), o, d, dist, n);
}

Vec2 CircleCollider2D::WorldCenter() const { return gameObject()->TransformPoint(offset); }
float CircleCollider2D::WorldRadius() const {
    Vec3 s = gameObject()->lossyScale();
    // The shape stays a circle under uneven scale by taking the larger axis; the absolute value
    // handles mirrored objects. Radius 0.5 at scale (2, -3) gives 1.5.
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}
bool CircleCollider2D::OverlapPoint(Vec2 w) const {
    float r = WorldRadius();
    return (w - WorldCenter()).SqrLength() <= r * r;
}
// Solves t² + 2bt + (|oc|² - r²) = 0, which needs d to be of unit length; RaycastAll normalises
// it. From (0,0) along (1,0) with centre (5,0) and radius 1, b is -5, disc is 25 - 24 = 1 and t is
// 5 - 1 = 4.
bool CircleCollider2D::IntersectRay(Vec2 o, Vec2 d, float& dist, Vec2& n) const {
    Vec2 c = WorldCenter();
    float r = WorldRadius();
    Vec2 oc = o - c;
    if (oc.SqrLength() <= r * r) {
        dist = 0;
        n = -d;
        return true;
    }
    float b = Vec2::Dot(oc, d);
    float disc = b * b - (oc.SqrLength() - r * r);
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    // The origin is outside here, so both roots have the same sign; a negative near root means the
    // whole circle is behind the ray.
    if (t < 0) return false;
    dist = t;
    n = (o + d * t - c).Normalized();
    return true;
}

std::vector<Vec2> PolygonCollider2D::WorldPoints() const {
    Affine2 m = LocalToWorldMatrix(*gameObject());
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(m.Apply(p + offset));
    return out;
}
bool PolygonCollider2D::OverlapPoint(Vec2 w) const { return PointInOrOnPolygon(WorldPoints(), w); }
bool PolygonCollider2D::IntersectRay(Vec2 o, Vec2 d, float& dist, Vec2& n) const {
    return RayPolygon(WorldPoints(), o, d, dist, n);
}

// ---------------------------------------------------------------- queries

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, uint32_t mask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : List())
        if (c->isActiveAndEnabled() && Layers::InMask(c->gameObject()->layer, mask) && c->OverlapPoint(point))
            out.push_back(c);
    // Smallest z comes first, and OverlapPoint returns that one. Colliders at equal depth stay in
    // the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return Depth(a) < Depth(b); });
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t mask) {
    auto all = OverlapPointAll(point, mask);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    std::vector<RaycastHit2D> out;
    Vec2 d = direction.Normalized();
    // Rejects a direction without length and, through the negated comparison, a NaN distance as
    // well as a negative one. An infinite distance is allowed.
    if (d.SqrLength() == 0 || !(distance >= 0)) return out;
    for (Collider2D* c : List()) {
        if (!c->isActiveAndEnabled() || !Layers::InMask(c->gameObject()->layer, mask)) continue;
        float t = 0;
        Vec2 n;
        if (c->IntersectRay(origin, d, t, n) && t <= distance) out.push_back({c, origin + d * t, n, t});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return out;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    auto all = RaycastAll(origin, direction, distance, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

// Treats each collider as a flat shape lying in the plane of its object's z: finds where the ray
// meets that plane, then runs the 2D point test there. A ray from z = -10 straight along +z
// reaches a collider at z = 5 with t = 15. The hits carry a zero normal.
std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, uint32_t mask) {
    std::vector<RaycastHit2D> out;
    if (!(distance >= 0)) return out;
    float len = ray.direction.Length();
    if (len <= 0) return out;
    Vec3 d = ray.direction / len;
    for (Collider2D* c : List()) {
        if (!c->isActiveAndEnabled() || !Layers::InMask(c->gameObject()->layer, mask)) continue;
        float z = Depth(c);
        float t;
        if (std::fabs(d.z) < 1e-9f) {
            // A ray running parallel to the planes meets a collider only if it lies in the same
            // plane, and then only its starting point is tested.
            if (std::fabs(ray.origin.z - z) > 1e-6f) continue;
            t = 0;
        } else {
            t = (z - ray.origin.z) / d.z;
        }
        if (t < 0 || t > distance) continue;
        Vec3 p = ray.GetPoint(t);
        if (c->OverlapPoint(p.xy())) out.push_back({c, p.xy(), {0, 0}, t});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return out;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, uint32_t mask) {
    auto all = GetRayIntersectionAll(ray, distance, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace kivvo
