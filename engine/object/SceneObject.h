// Scene objects: name, active flag, parent and children, a local transform and
// components. Owned by their scene, or by the persistent scene once marked
// DontDestroyOnLoad. Destroy takes effect at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace kivvo {

class Scene;

class SceneObject : public Object {
public:
    // Creates an object in the active scene, or under `parent` (in its scene).
    static SceneObject* Create(const std::string& name, SceneObject* parent = nullptr);
    // Deferred: the object and its children leave at the end of the frame.
    static void Destroy(SceneObject* object);
    static void Destroy(Component* component);
    // The object's whole tree moves to the persistent scene and survives loads.
    static void DontDestroyOnLoad(SceneObject* object);

    ~SceneObject() override;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    std::string tag;
    int layer = 0;

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return m_PendingDestroy; }

    SceneObject* parent() const { return m_Parent; }
    SceneObject* root();
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_Children; }
    SceneObject* Find(const std::string& childName) const;  // direct child by name
    // Moves under `parent` (null: to the scene's roots). With worldPositionStays the
    // world position is kept.
    void SetParent(SceneObject* parent, bool worldPositionStays = false);
    Scene* scene() const { return m_Scene; }

    // Transform: position x, y, z; rotation about z in degrees; scale.
    Vec3 localPosition{};
    float localRotation = 0;
    Vec3 localScale{1, 1, 1};
    Vec3 position() const;          // world
    void SetPosition(Vec3 world);
    float rotation() const;         // world, degrees
    Vec3 lossyScale() const;
    Vec2 TransformPoint(Vec2 local) const;   // local → world
    Vec2 InverseTransformPoint(Vec2 world) const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component whose scene set-up is done by `configure` before its
    // Awake runs (as scene data is in place before a loaded component wakes).
    // Another way: add components to an inactive object, then activate it.
    template <typename T, typename Configure>
    T* AddConfigured(Configure&& configure) {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        configure(*raw);
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : m_Components)
            if (!c->m_PendingDestroy)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (m_PendingDestroy) return nullptr;
        if (includeInactive || activeInHierarchy())
            if (auto* t = GetComponent<T>()) return t;
        for (auto& child : m_Children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->m_Parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (m_PendingDestroy || (!includeInactive && !activeInHierarchy())) return;
        for (auto& c : m_Components)
            if (!c->m_PendingDestroy)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : m_Children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

private:
    friend class Scene;
    friend class World;
    friend class Component;
    explicit SceneObject(std::string name) : m_Name(std::move(name)) {}
    void Attach(std::unique_ptr<Component> c);
    void RefreshTree();  // propagates activity changes to components below
    void MarkDestroy();
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<SceneObject> Detach();

    std::string m_Name;
    bool m_ActiveSelf = true;
    bool m_PendingDestroy = false;
    SceneObject* m_Parent = nullptr;
    Scene* m_Scene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
};

}  // namespace kivvo
