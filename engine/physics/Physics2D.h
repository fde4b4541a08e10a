// 2D colliders (box, circle, polygon) on their objects' layers, and queries:
// point overlaps, in-plane ray casts, and 3D rays (from a camera) through the
// colliders' planes. Every query takes a layer mask and answers nearest first.
// Shapes follow their object's transform (position, rotation, scale); a
// collider's plane is its object's world z.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"

namespace kivvo {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;         // world
    Vec2 normal;
    float distance = 0; // along the ray, world units
    explicit operator bool() const { return collider != nullptr; }
};

class Collider2D : public Component {
public:
    Vec2 offset{};
    // World-space test of a point.
    virtual bool OverlapPoint(Vec2 world) const = 0;
    // In-plane ray from `origin` along unit `dir`: the entry distance, or false.
    // A ray that starts inside hits at distance 0.
    virtual bool IntersectRay(Vec2 origin, Vec2 dir, float& distance, Vec2& normal) const = 0;

    static const std::vector<Collider2D*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
    ~Collider2D() override;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    bool OverlapPoint(Vec2 world) const override;
    bool IntersectRay(Vec2 origin, Vec2 dir, float& distance, Vec2& normal) const override;
    // The four world corners, counter-clockwise from the bottom-left.
    std::vector<Vec2> WorldPoints() const;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    bool OverlapPoint(Vec2 world) const override;
    bool IntersectRay(Vec2 origin, Vec2 dir, float& distance, Vec2& normal) const override;
    Vec2 WorldCenter() const;
    float WorldRadius() const;
};

class PolygonCollider2D : public Collider2D {
public:
    // Local points of one simple polygon, in order (either winding).
    std::vector<Vec2> points;
    bool OverlapPoint(Vec2 world) const override;
    bool IntersectRay(Vec2 origin, Vec2 dir, float& distance, Vec2& normal) const override;
    std::vector<Vec2> WorldPoints() const;
};

class Physics2D {
public:
    static constexpr float INFINITE = std::numeric_limits<float>::infinity();

    // Colliders under a world point, nearest the camera (lowest z) first.
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = Layers::ALL);
    static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::ALL);

    // In-plane casts; a zero direction or negative distance finds nothing.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = INFINITE,
                                                uint32_t layerMask = Layers::ALL);
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = INFINITE,
                                uint32_t layerMask = Layers::ALL);

    // A 3D ray against the colliders' planes, nearest along the ray first.
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = INFINITE,
                                                           uint32_t layerMask = Layers::ALL);
    static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = INFINITE,
                                           uint32_t layerMask = Layers::ALL);
};

}  // namespace kivvo
