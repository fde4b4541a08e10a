// Points, their lists and the shared node pool.
#include "painting/brush/Point.h"

#include <deque>

namespace kivvo {

// Resets points, links nodes into lists and recycles nodes through one shared pool. A node from
// Get is linked with AddLast and has to be removed from its list before Return, which clears the
// node's own links but does not mend its neighbours or the list's count.
void Point::Reset() {
    Position = Size = Offset = {};
    Velocity = Rotation = Time = 0;
    Scale = 1;
    Status = PointStatus::NotSet;
    Material = nullptr;
    basePointId = 0;
    IsBasePoint = false;
    PointColor.SetSelfWhite();
}

void PointList::AddLast(PointNode* n) {
    n->next = nullptr;
    n->prev = m_Last;
    if (m_Last) m_Last->next = n;
    else m_First = n;
    m_Last = n;
    ++m_Count;
}

// The node must belong to this list: a missing neighbour is taken to mean that it is the list's
// first or last, and the count drops without a check.
void PointList::Remove(PointNode* n) {
    if (n->prev) n->prev->next = n->next;
    else m_First = n->next;
    if (n->next) n->next->prev = n->prev;
    else m_Last = n->prev;
    n->prev = n->next = nullptr;
    --m_Count;
}

PointNode* PointList::RemoveFirst() {
    PointNode* n = m_First;
    if (n) Remove(n);
    return n;
}

PointNode* PointList::RemoveLast() {
    PointNode* n = m_Last;
    if (n) Remove(n);
    return n;
}

namespace {
struct Pool {
    std::deque<PointNode*> free;
    // Held by unique_ptr so that node addresses stay fixed when this vector grows; the lists and
    // the free queue keep plain pointers to them.
    std::vector<std::unique_ptr<PointNode>> all;
};
Pool& P() {
    static Pool pool;
    return pool;
}
}  // namespace

PointNode* PointPool::Get() {
    Pool& p = P();
    if (!p.free.empty()) {
        PointNode* n = p.free.front();
        p.free.pop_front();
        n->point.Reset();
        return n;
    }
    p.all.push_back(std::make_unique<PointNode>());
    PointNode* n = p.all.back().get();
    n->point.Reset();
    return n;
}

void PointPool::Return(PointNode* n) {
    if (!n) return;
    n->prev = n->next = nullptr;
    n->point.Reset();
    P().free.push_back(n);
}

size_t PointPool::FreeCount() { return P().free.size(); }
size_t PointPool::TotalCount() { return P().all.size(); }

}  // namespace kivvo
