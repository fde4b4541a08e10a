// Scenes and the world that holds them: the active scene, the persistent
// scene of objects that survive loads, builder functions registered by name,
// and single-scene loading that completes at the end of a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/SceneObject.h"

namespace kivvo {

class Scene {
public:
    explicit Scene(std::string name) : m_Name(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return m_Name; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return m_Roots; }
    SceneObject* FindRoot(const std::string& name) const;

private:
    friend class SceneObject;
    friend class World;
    std::string m_Name;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

// Handle of a background scene load. Polled by the game at the end of frames.
struct SceneLoadOperation {
    std::string sceneName;
    bool isDone = false;
    float progress = 0;          // 0.9 once loaded and waiting for activation, 1 when done
    bool allowSceneActivation = true;
    bool failed = false;         // no builder of that name: done with the old scene kept
    int64_t requestFrame = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

class World {
public:
    // --- scene registry ---
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool IsSceneRegistered(const std::string& name);
    // Requests a single-scene load: taken at once; the old scene still runs
    // through the end of this frame; the new scene is built at the end of the
    // next frame (if activation is allowed) and the operation then reads done.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Replaces the active scene now (boot and tests; not from inside callbacks).
    static bool LoadSceneNow(const std::string& name);

    static Scene& ActiveScene();
    // Scene loads since start-up (a reload of the same scene counts).
    static uint64_t LoadCount();
    static Scene& PersistentScene();

    // First component of type T in the loaded scenes (active, then persistent).
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (Scene* s : {&ActiveScene(), &PersistentScene()})
            for (auto& r : s->roots())
                if (!r->IsDestroyed())
                    if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Scene* s : {&ActiveScene(), &PersistentScene()})
            for (auto& r : s->roots())
                if (!r->IsDestroyed()) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    static SceneObject* Find(const std::string& rootName);

    // Calls OnScreenShapeChanged on every active, enabled IScreenShapeListener
    // of the loaded scenes (the app loop does, when the screen's shape changed).
    static void NotifyScreenShapeChanged();

    // --- frame phases, called by the app loop ---
    static void StartPhase();       // 3
    static void UpdatePhase();      // 4
    static void LateUpdatePhase();  // 6
    // 9: scene load completion, then deferred destroys.
    static void EndFramePhase();

    // Destroys every object of every scene, the registry included (tests, shutdown).
    static void Reset(bool keepRegistry = true);

private:
    friend class SceneObject;
    friend class Component;
    static void Register(Component* c);
    static void Unregister(Component* c);
    static void FlushDestroys();
    static void ReplaceActiveScene(const std::string& name, const SceneBuilder& builder);
    static void LeaveTree(SceneObject* o);
    static std::vector<std::unique_ptr<SceneObject>>& OwnerList(Scene* scene, SceneObject* parent);
};

// Helper for the "first instance wins" pattern of process-wide services:
//
//   void Awake() override { if (!ClaimInstance()) return; ... }
//
// The first component to claim becomes Instance() and its object tree survives
// scene loads. A later copy is refused; with DuplicatePolicy::DestroyObject its
// whole object is destroyed, with DestroyComponent only the component, with
// Keep it stays in its scene unused.
enum class DuplicatePolicy { DestroyObject, DestroyComponent, Keep };

template <typename T>
class Singleton {
public:
    static T* Instance() { return s_Instance.Get(); }
    static bool HasInstance() { return s_Instance.Get() != nullptr; }

protected:
    bool ClaimInstance(T* self, DuplicatePolicy policy = DuplicatePolicy::DestroyObject,
                       bool persist = true) {
        if (T* existing = s_Instance.Get(); existing && existing != self) {
            if (policy == DuplicatePolicy::DestroyObject) SceneObject::Destroy(self->gameObject());
            else if (policy == DuplicatePolicy::DestroyComponent) SceneObject::Destroy(self);
            return false;
        }
        s_Instance = self;
        if (persist) SceneObject::DontDestroyOnLoad(self->gameObject());
        return true;
    }
    // Used when the instance leaves before the process ends (tests).
    static void ReleaseInstance(T* self) {
        if (s_Instance.Get() == self) s_Instance.Reset();
    }

private:
    inline static Handle<T> s_Instance;
};

}  // namespace kivvo
