// A list of any length shown through a scroll view with objects only for the
// items in or near the viewport: items that leave the range go back to a pool
// and are bound again to the items that come in. Objects are made from a
// template a few per frame; binding a pooled one is cheap.
//
// Frame phase 6 (LateUpdate): the viewport's rectangle is taken into the
// content's local space, the items whose rectangle meets it (grown by the
// margin) are bound, the rest released. An item's rectangle comes from
// `m_ItemRect` in the content's local units, relative to its pivot; the list
// puts the item object's local position at that rectangle's centre.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"

namespace kivvo::ui {

class VirtualList : public Component {
public:
    // --- set-up ---
    // The rectangle the items are seen through, and the one they move with.
    Handle<RectTransform> m_Viewport;
    Handle<RectTransform> m_Content;
    // Makes one item object under the content (the item template).
    std::function<SceneObject*(SceneObject* content)> m_Template;
    // Shows item `index` in `item` (a new or pooled object, already placed and active).
    std::function<void(SceneObject* item, int index)> m_Bind;
    // Called before `item` goes back to the pool (optional).
    std::function<void(SceneObject* item, int index)> m_Unbind;
    std::function<Rect(int index)> m_ItemRect;
    // Places `item` as item `index` (optional; by default its local position
    // goes to the centre of its rectangle).
    std::function<void(SceneObject* item, int index)> m_Place;
    // How far beyond the viewport items are kept, in viewport sizes on each side.
    float m_Margin = 0.5f;
    // New objects made in one frame at most (binding pooled ones is not limited).
    int m_MaxMakesPerFrame = 6;

    // Sets the number of items; every item is bound again from the next refresh.
    void SetCount(int count);
    int Count() const { return m_Count; }
    // Removes item `index`: its object goes back to the pool and the items
    // after it move up one place, keeping their objects and their binding.
    void RemoveAt(int index);
    // Binds the range now, without the per-frame limit.
    void Refresh() { Sync(false); }
    // Item `index`'s object, or null when it has none now.
    SceneObject* ItemObject(int index) const;
    // The bound indices, ascending.
    std::vector<int> BoundIndices() const;
    // Objects made so far (bound and pooled).
    size_t MadeCount() const { return m_Made; }
    // Items still without an object after the last refresh (made in later frames).
    bool IsComplete() const { return m_Complete; }

protected:
    void LateUpdate() override { Sync(true); }
    void OnDestroy() override;

private:
    void Sync(bool limit);
    void Release(int index);
    void Place(SceneObject* item, int index);
    bool InRange(int index, const Rect& view) const;

    int m_Count = 0;
    bool m_Rebind = false;
    bool m_Complete = true;
    size_t m_Made = 0;
    std::unordered_map<int, Handle<SceneObject>> m_Bound;
    std::vector<Handle<SceneObject>> m_Pool;
};

}  // namespace kivvo::ui
