// Objects for the items near a scroll view's viewport, pooled and bound again.
#include "engine/ui/VirtualList.h"

#include <algorithm>
#include <cmath>

#include "engine/object/SceneObject.h"

namespace kivvo::ui {

// Only records the request. Old bindings stay, and ItemObject still finds them, until the next
// Sync releases them under their old indices.
void VirtualList::SetCount(int count) {
    m_Count = std::max(0, count);
    m_Rebind = true;
    m_Complete = false;
}

SceneObject* VirtualList::ItemObject(int index) const {
    auto it = m_Bound.find(index);
    return it == m_Bound.end() ? nullptr : it->second.Get();
}

std::vector<int> VirtualList::BoundIndices() const {
    std::vector<int> out;
    out.reserve(m_Bound.size());
    for (const auto& [index, object] : m_Bound)
        if (object) out.push_back(index);
    std::sort(out.begin(), out.end());
    return out;
}

void VirtualList::OnDestroy() {
    m_Bound.clear();
    m_Pool.clear();
}

// Erases the entry before m_Unbind runs, so ItemObject(index) already answers null inside that
// callback while the object is still active. Callers looping over m_Bound must collect the indices
// first, because the erase would invalidate their iterator.
void VirtualList::Release(int index) {
    auto it = m_Bound.find(index);
    if (it == m_Bound.end()) return;
    Handle<SceneObject> object = it->second;
    m_Bound.erase(it);
    if (!object || object->IsDestroyed()) return;
    if (m_Unbind) m_Unbind(object.Get(), index);
    object->SetActive(false);
    m_Pool.push_back(object);
}

void VirtualList::Place(SceneObject* item, int index) {
    if (m_Place) {
        m_Place(item, index);
        return;
    }
    const Vec2 centre = m_ItemRect(index).center();
    item->localPosition = {centre.x, centre.y, item->localPosition.z};
}

// Re-keys the bound objects without calling m_Bind: removing 2 from items 0 to 4 turns 3 into 2
// and 4 into 3. Whatever a binding stored about its index keeps the old number.
void VirtualList::RemoveAt(int index) {
    if (index < 0 || index >= m_Count) return;
    Release(index);
    std::unordered_map<int, Handle<SceneObject>> moved;
    for (auto& [i, object] : m_Bound) {
        const int to = i > index ? i - 1 : i;
        // Runs before the count drops and the map is swapped, so m_Place still sees the old
        // Count() and the old keys.
        if (object && to != i) Place(object.Get(), to);
        moved[to] = object;
    }
    m_Bound = std::move(moved);
    --m_Count;
}

// Inclusive comparisons: an item that only touches the view's edge counts as in range.
bool VirtualList::InRange(int index, const Rect& view) const {
    const Rect r = m_ItemRect(index);
    return r.xMax() >= view.xMin() && r.xMin() <= view.xMax() && r.yMax() >= view.yMin() && r.yMin() <= view.yMax();
}

void VirtualList::Sync(bool limit) {
    RectTransform* content = m_Content.Get();
    RectTransform* viewport = m_Viewport.Get();
    if (!content || !viewport || !m_ItemRect) return;

    if (m_Rebind) {
        m_Rebind = false;
        std::vector<int> all;
        for (const auto& [index, object] : m_Bound) all.push_back(index);
        for (int index : all) Release(index);
    }
    // Objects destroyed by their owner (an item deleted in place) leave the list.
    std::erase_if(m_Bound, [](const auto& entry) { return !entry.second || entry.second->IsDestroyed(); });
    std::erase_if(m_Pool, [](const Handle<SceneObject>& o) { return !o || o->IsDestroyed(); });

    Vec2 corners[4];
    viewport->GetWorldCorners(corners);
    SceneObject* contentObject = content->gameObject();
    // Inverted start values, so the first corner sets both bounds. Taking all four corners gives
    // an enclosing box even when the content is rotated or scaled against the viewport.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vec2& c : corners) {
        const Vec2 p = contentObject->InverseTransformPoint(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // With a margin of 0.5, a 400 by 800 view grows by 200 and 400 on each side, to 800 by 1600.
    const Vec2 grow{(hi.x - lo.x) * m_Margin, (hi.y - lo.y) * m_Margin};
    const Rect view(lo.x - grow.x, lo.y - grow.y, hi.x - lo.x + 2 * grow.x, hi.y - lo.y + 2 * grow.y);

    std::vector<int> leaving;
    for (const auto& [index, object] : m_Bound)
        if (index >= m_Count || !InRange(index, view)) leaving.push_back(index);
    // Done before the binding loop, so objects that just left are reused in this same pass.
    for (int index : leaving) Release(index);

    int made = 0;
    m_Complete = true;
    for (int i = 0; i < m_Count; ++i) {
        if (m_Bound.count(i) || !InRange(i, view)) continue;
        Handle<SceneObject> object;
        if (!m_Pool.empty()) {
            object = m_Pool.back();
            m_Pool.pop_back();
        } else {
            // With 20 items in range, an empty pool and a limit of 6, four frames make 6, 6, 6 and
            // 2.
            if ((limit && made >= m_MaxMakesPerFrame) || !m_Template) {
                m_Complete = false;
                continue;
            }
            object = m_Template(contentObject);
            if (!object) continue;
            ++made;
            ++m_Made;
        }
        Place(object.Get(), i);
        object->SetActive(true);
        // Stored before m_Bind, so the callback can already look itself up through ItemObject.
        m_Bound[i] = object;
        if (m_Bind) m_Bind(object.Get(), i);
    }
}

}  // namespace kivvo::ui
