// Points of a line: the input positions (base points) and the swatch points
// derived from them, kept in pooled doubly linked lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vec.h"
#include "painting/brush/PointColor.h"

namespace kivvo {

class Material;

// A point's stage (bit flags).
enum class PointStatus : int32_t {
    NotSet = 0,
    PositionSet = 2,
    Temporary = 4,        // preview: drawn for one frame only, then removed
    ReadyToApply = 8,     // rendered into the canvas at the next renderer
    CopiedToCanvas = 16,  // already in the canvas
    NotCopiedToCanvas = 14,
};

// Which list a filter works on (bit flags); filters use 3 for both.
enum class PointType : int32_t { BasePoint = 1, InterpolatedPoint = 2 };

constexpr bool HasFlag(int32_t set, PointType t) { return (set & static_cast<int32_t>(t)) != 0; }

struct Point {
    Vec2 Position{};
    Vec2 Size{};
    Vec2 Offset{};
    float Velocity = 0;  // world units per second
    float Rotation = 0;  // degrees about the viewing axis
    float Scale = 1;
    float Time = 0;      // seconds since the line began
    PointStatus Status = PointStatus::NotSet;
    kivvo::Material* Material = nullptr;  // not owned (a filter node or the brush owns it)
    int32_t basePointId = 0;
    bool IsBasePoint = false;
    kivvo::PointColor PointColor;

    Vec2 FinalPosition() const { return Position + Offset; }
    int32_t BasePointId() const { return IsBasePoint ? basePointId : -1; }
    bool IsFirstBasePointFromInput() const { return IsBasePoint && basePointId == 0; }

    void CopyFrom(const Point& other) { *this = other; }
    void CopyAllExceptPosition(const Point& other) {
        Vec2 keep = Position;
        *this = other;
        Position = keep;
    }
    void Reset();
};

struct PointNode {
    Point point;
    PointNode* prev = nullptr;
    PointNode* next = nullptr;
};

// Intrusive doubly linked list of pooled nodes; it does not own them.
class PointList {
public:
    PointNode* First() const { return m_First; }
    PointNode* Last() const { return m_Last; }
    int Count() const { return m_Count; }
    bool Empty() const { return m_Count == 0; }
    void AddLast(PointNode* n);
    void Remove(PointNode* n);
    PointNode* RemoveFirst();
    PointNode* RemoveLast();

private:
    PointNode* m_First = nullptr;
    PointNode* m_Last = nullptr;
    int m_Count = 0;
};

// Free nodes shared by every line (first in, first out; grows without bound).
// Main thread only. The pool owns every node it ever made.
class PointPool {
public:
    // A node with a reset point (the oldest free one, or a new one).
    static PointNode* Get();
    // Resets the node's point and queues it as free.
    static void Return(PointNode* n);
    static size_t FreeCount();
    static size_t TotalCount();
};

}  // namespace kivvo
