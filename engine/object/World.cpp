// Scene objects, components, scenes and the world's frame phases.
#include <algorithm>
#include <cassert>
#include <map>

#include "engine/app/App.h"
#include "engine/app/Screen.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/math/Affine.h"
#include "engine/object/Scene.h"

namespace kivvo {
namespace {

// Keeps the trees of scene objects, drives the life cycle of their components and swaps scenes,
// all over one process-wide state. Scenes own root objects, objects own children and components,
// and a flat registry of raw component pointers gives the frame phases their order. Destroying or
// loading only sets flags and queues work; EndFramePhase carries it out, so pointers held by a
// running phase stay valid until the frame ends. Activity changes go down the tree through
// RefreshTree to RefreshLive, which decides on Awake, OnEnable and OnDisable. Leaving callbacks
// run before deletion, while the tree is still whole.
struct WorldState {
    std::map<std::string, SceneBuilder> registry;
    uint64_t loadCount = 0;
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    std::vector<Component*> components;  // registration order; null where removed
    std::vector<std::shared_ptr<SceneLoadOperation>> loads;
    // Handles, not pointers: a queued target may be deleted with its scene before the queue is
    // flushed, and then reads as empty.
    std::vector<Handle<SceneObject>> destroyObjects;
    std::vector<Handle<Component>> destroyComponents;
};

// Never destroyed: objects still alive at exit must not be torn down after
// the statics their components use (renderer lists, pools) are gone.
WorldState& W() {
    static WorldState* w = new WorldState();
    return *w;
}

// Components keep their registry slot here (kept out of the public header).
std::map<const Component*, size_t>& Slots() {
    static auto* s = new std::map<const Component*, size_t>();
    return *s;
}

// The object's destroy flag is tested on its own because MarkDestroy leaves the m_Live of its
// components untouched until the flush.
bool Skipped(const Component* c) {
    return !c || c->gameObject()->IsDestroyed() || !c->isActiveAndEnabled();
}

}  // namespace

// ---------------------------------------------------------------- Component

Component::~Component() {
    // Runs even when CallDestroy did not, so no routine or registry entry is left pointing at
    // freed memory.
    Routines::StopAllOf(this);
    World::Unregister(this);
}

const std::string& Component::name() const { return m_Object->name(); }

void Component::SetEnabled(bool enabled) {
    m_Enabled = enabled;
    // Before the component is attached this returns at once, but the flag is kept and counts when
    // Attach refreshes.
    RefreshLive();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // m_Live turns true just before OnEnable, so a routine can start there, while a call from a
    // first Awake is normally refused with an empty handle.
    if (!m_Live) {
        Log::Warningf("Routine not started: '{}' is inactive", m_Object ? m_Object->name() : "?");
        return {};
    }
    return Routines::Start(std::move(routine), this);
}

void Component::StopAllRoutines() { Routines::StopAllOf(this); }

void Component::RefreshLive() {
    if (m_Destroyed || !m_Object) return;
    bool objectActive = m_Object->activeInHierarchy();
    if (objectActive && !m_Awoken && !m_PendingDestroy) {
        // Set before the call so that a refresh caused by Awake itself cannot run Awake a second
        // time.
        m_Awoken = true;
        Awake();
        // Awake may have deactivated or destroyed its own object, so the state is read again. A
        // duplicate refused by ClaimInstance that destroys its object here never gets OnEnable.
        objectActive = m_Object->activeInHierarchy();
    }
    bool shouldLive = m_Awoken && m_Enabled && objectActive && !m_PendingDestroy && !m_Object->IsDestroyed();
    if (shouldLive && !m_Live) {
        // The flag changes before the callback, here and below, so a nested refresh sees the new
        // state: an OnEnable that disables its own component gets one OnDisable, not another
        // OnEnable.
        m_Live = true;
        OnEnable();
    } else if (!shouldLive && m_Live) {
        m_Live = false;
        OnDisable();
        Routines::StopAllOf(this);
    }
}

void Component::CallStart() {
    m_Started = true;
    Start();
}

void Component::CallDestroy() {
    if (m_Destroyed) return;
    if (m_Live) {
        m_Live = false;
        OnDisable();
    }
    Routines::StopAllOf(this);
    // From here on RefreshLive and a second CallDestroy return at once, which keeps OnDestroy to a
    // single run.
    m_Destroyed = true;
    // A component that never woke, because its object was never active, gets no OnDestroy either.
    if (m_Awoken) OnDestroy();
    Routines::StopAllOf(this);
}

// ---------------------------------------------------------------- SceneObject

SceneObject* SceneObject::Create(const std::string& name, SceneObject* parent) {
    std::unique_ptr<SceneObject> o(new SceneObject(name));
    SceneObject* raw = o.get();
    if (parent) {
        // Parent and scene are set without any refresh, as a new object has no components yet;
        // Attach does the first one.
        raw->m_Parent = parent;
        raw->m_Scene = parent->m_Scene;
        parent->m_Children.push_back(std::move(o));
    } else {
        Scene& s = World::ActiveScene();
        raw->m_Scene = &s;
        s.m_Roots.push_back(std::move(o));
    }
    return raw;
}

SceneObject::~SceneObject() {
    // Children first, then own components, each without callbacks (those ran
    // in the destroy flush or scene unload before deletion).
    m_Children.clear();
    m_Components.clear();
}

bool SceneObject::activeInHierarchy() const {
    // One inactive ancestor is enough to make the whole branch below it inactive.
    for (const SceneObject* o = this; o; o = o->m_Parent)
        if (!o->m_ActiveSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    // Only a real change walks the tree. Under an inactive parent the walk still happens, but the
    // components find nothing to do.
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    RefreshTree();
}

void SceneObject::RefreshTree() {
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < m_Components.size(); ++i) m_Components[i]->RefreshLive();
    for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->RefreshTree();
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o;
}

SceneObject* SceneObject::Find(const std::string& childName) const {
    for (auto& c : m_Children)
        if (c->m_Name == childName && !c->m_PendingDestroy) return c.get();
    return nullptr;
}

std::vector<std::unique_ptr<SceneObject>>& World::OwnerList(Scene* scene, SceneObject* parent) {
    return parent ? parent->m_Children : scene->m_Roots;
}

// Takes the object out of its owner's list and hands ownership to the caller, who must store it or
// let it be deleted. m_Parent and m_Scene must still name the old owner, since they choose the
// list to search.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto& list = World::OwnerList(m_Scene, m_Parent);
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != list.end() && "object not found under its owner");
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    return self;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    m_Scene = scene;
    for (auto& c : m_Children) c->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    // Walks up from the new parent; meeting this object on the way would close a loop and make
    // every upward walk endless.
    for (SceneObject* p = parent; p; p = p->m_Parent)
        if (p == this) {
            Log::Error("SetParent: an object cannot become its own descendant");
            return;
        }
    // World values depend on the parent chain, so they are taken before the object is detached.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy();
    auto self = Detach();
    m_Parent = parent;
    // With a null parent the object becomes a root of the scene it is already in, not of the
    // active scene.
    Scene* scene = parent ? parent->m_Scene : m_Scene;
    World::OwnerList(scene, parent).push_back(std::move(self));
    SetSceneRecursive(scene);
    if (worldPositionStays) {
        float pr = parent ? parent->rotation() : 0.0f;
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // A world rotation of 90 under a parent turned by 30 gives a local rotation of 60. Scale
        // is divided in the same way, and an axis on which the parent's scale is 0 gets 0 instead
        // of a division by zero.
        localRotation = worldRot - pr;
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
        // Needs m_Parent to be the new parent already, as the position is converted through that
        // parent's matrix.
        SetPosition(worldPos);
    }
    // Comes last, so callbacks see the finished move; they run only if the new place changes the
    // activity.
    if (wasActive != activeInHierarchy()) RefreshTree();
}

namespace {
Affine2 WorldMatrix(const SceneObject* o) {
    Affine2 m = Affine2::TRS(o->localPosition.xy(), o->localRotation, {o->localScale.x, o->localScale.y});
    // The local matrix applies first, then each ancestor's up to the root.
    return o->parent() ? WorldMatrix(o->parent()) * m : m;
}
}  // namespace

Vec3 SceneObject::position() const {
    Vec2 p = m_Parent ? WorldMatrix(m_Parent).Apply(localPosition.xy()) : localPosition.xy();
    float z = localPosition.z;
    // Depth lies outside the 2D matrix and is scaled and shifted level by level: z 2 under a
    // parent at z 10 with z scale 3 gives 10 + 2 * 3 = 16.
    for (const SceneObject* o = m_Parent; o; o = o->m_Parent) z = o->localPosition.z + z * o->localScale.z;
    return {p.x, p.y, z};
}

void SceneObject::SetPosition(Vec3 world) {
    if (!m_Parent) {
        localPosition = world;
        return;
    }
    Vec2 local = WorldMatrix(m_Parent).Inverse().Apply(world.xy());
    float pz = m_Parent->position().z;
    float sz = m_Parent->lossyScale().z;
    // Undoes the sum in position(): world z 16 under a parent at 10 with scale 3 gives (16 - 10) /
    // 3 = 2. A flat parent, with scale 0, gives 0.
    localPosition = {local.x, local.y, sz != 0 ? (world.z - pz) / sz : 0};
}

float SceneObject::rotation() const {
    float r = localRotation;
    // A plain sum that is not wrapped to a full turn: 270 under 180 reads 450.
    for (const SceneObject* o = m_Parent; o; o = o->m_Parent) r += o->localRotation;
    return r;
}

Vec3 SceneObject::lossyScale() const {
    Vec3 s = localScale;
    for (const SceneObject* o = m_Parent; o; o = o->m_Parent)
        s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

Vec2 SceneObject::TransformPoint(Vec2 local) const { return WorldMatrix(this).Apply(local); }
Vec2 SceneObject::InverseTransformPoint(Vec2 world) const { return WorldMatrix(this).Inverse().Apply(world); }

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before registering because Skipped reads it without a null check.
    // RefreshLive comes last, so an Awake that runs here already finds the component on its
    // object.
    raw->m_Object = this;
    m_Components.push_back(std::move(c));
    World::Register(raw);
    raw->RefreshLive();
}

// Flags the whole tree at once, so searches skip it for the rest of the frame although nothing is
// deleted yet.
void SceneObject::MarkDestroy() {
    m_PendingDestroy = true;
    for (auto& c : m_Children) c->MarkDestroy();
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->m_PendingDestroy) return;
    object->MarkDestroy();
    // Only the top of the tree is queued; its children carry the flag and leave with it.
    W().destroyObjects.emplace_back(object);
}

void SceneObject::Destroy(Component* component) {
    if (!component || component->m_PendingDestroy) return;
    // The component stays live until the flush, which is why the phases test this flag besides
    // Skipped.
    component->m_PendingDestroy = true;
    W().destroyComponents.emplace_back(component);
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    // Moving the root takes along parents and siblings too, so the tree is never split between two
    // scenes.
    SceneObject* r = object->root();
    Scene* target = W().persistent.get();
    if (r->m_Scene == target) return;
    auto self = r->Detach();
    target->m_Roots.push_back(std::move(self));
    r->SetSceneRecursive(target);
}

// ---------------------------------------------------------------- Scene

Scene::~Scene() = default;

SceneObject* Scene::FindRoot(const std::string& name) const {
    for (auto& r : m_Roots)
        if (r->name() == name && !r->IsDestroyed()) return r.get();
    return nullptr;
}

// ---------------------------------------------------------------- World

void World::Register(Component* c) {
    auto& w = W();
    Slots()[c] = w.components.size();
    w.components.push_back(c);
}

void World::Unregister(Component* c) {
    auto& slots = Slots();
    auto it = slots.find(c);
    if (it == slots.end()) return;
    auto& w = W();
    // The slot is set to null, not erased, so the indices of the other components stay right until
    // EndFramePhase compacts the list.
    if (it->second < w.components.size() && w.components[it->second] == c) w.components[it->second] = nullptr;
    slots.erase(it);
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { W().registry[name] = std::move(builder); }

bool World::IsSceneRegistered(const std::string& name) { return W().registry.count(name) > 0; }

Scene& World::ActiveScene() { return *W().active; }
Scene& World::PersistentScene() { return *W().persistent; }

SceneObject* World::Find(const std::string& rootName) {
    if (auto* o = W().active->FindRoot(rootName)) return o;
    return W().persistent->FindRoot(rootName);
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    // The name is not checked here: an unknown scene is reported through the operation at the end
    // of the frame.
    op->requestFrame = Time::frameCount();
    W().loads.push_back(op);
    return op;
}

void World::ReplaceActiveScene(const std::string& name, const SceneBuilder& builder) {
    auto& w = W();
    std::unique_ptr<Scene> old = std::move(w.active);
    // The new scene is in place before the old one leaves, so a root object created by a leaving
    // callback lands in the new scene and is not deleted with the old.
    w.active = std::make_unique<Scene>(name);
    // The old scene's objects leave with their callbacks, then are deleted.
    for (size_t i = 0; i < old->m_Roots.size(); ++i) LeaveTree(old->m_Roots[i].get());
    // Old components are fully gone before the builder wakes any new ones.
    old.reset();
    if (builder) builder(*w.active);
    ++w.loadCount;
    Log::Infof("Scene {} loaded", name);
}

uint64_t World::LoadCount() { return W().loadCount; }

bool World::LoadSceneNow(const std::string& name) {
    if (App::CurrentPhase() != -1) {
        // Replacing the scene would delete the components this frame still walks.
        Log::Errorf("Scene '{}' cannot be loaded at once inside a frame; use LoadSceneAsync", name);
        return false;
    }
    auto it = W().registry.find(name);
    if (it == W().registry.end()) {
        Log::Errorf("Scene '{}' is not registered", name);
        return false;
    }
    SceneBuilder builder = it->second;
    ReplaceActiveScene(name, builder);
    return true;
}

void World::NotifyScreenShapeChanged() {
    // Listeners are gathered before any is called, since a callback that adds components would
    // grow the registry under the loop.
    std::vector<Handle<Component>> listeners;
    for (Component* c : W().components)
        if (!Skipped(c) && !c->m_PendingDestroy && dynamic_cast<IScreenShapeListener*>(c)) listeners.emplace_back(c);
    // A listener may rebuild objects; the ones destroyed meanwhile read as empty.
    for (auto& h : listeners)
        if (Component* c = h.Get(); c && c->isActiveAndEnabled()) dynamic_cast<IScreenShapeListener*>(c)->OnScreenShapeChanged();
}

void World::StartPhase() {
    // A copy, because Start may add components and reallocate the registry. Those added during
    // this phase wait for the next frame's StartPhase.
    auto snapshot = W().components;
    for (Component* c : snapshot) {
        if (Skipped(c) || c->m_Started || c->m_PendingDestroy) continue;
        c->CallStart();
    }
}

void World::UpdatePhase() {
    auto snapshot = W().components;
    for (Component* c : snapshot) {
        // A component added during this frame's update has not started, so it gets neither Update
        // nor LateUpdate until the next frame has run its Start.
        if (Skipped(c) || !c->m_Started || c->m_PendingDestroy) continue;
        c->Update();
    }
}

void World::LateUpdatePhase() {
    auto snapshot = W().components;
    for (Component* c : snapshot) {
        if (Skipped(c) || !c->m_Started || c->m_PendingDestroy) continue;
        c->LateUpdate();
    }
}

// Runs the leaving callbacks of a tree (children first): OnDisable, routines
// stopped, OnDestroy. Deletion is left to the owner.
void World::LeaveTree(SceneObject* o) {
    // Flagged before any callback, so code running in the children already sees this object as
    // destroyed.
    o->m_PendingDestroy = true;
    for (size_t i = 0; i < o->m_Children.size(); ++i) LeaveTree(o->m_Children[i].get());
    for (size_t i = 0; i < o->m_Components.size(); ++i) o->m_Components[i]->CallDestroy();
}

void World::FlushDestroys() {
    auto& w = W();
    // OnDestroy may destroy more: loop until nothing is queued.
    while (!w.destroyObjects.empty() || !w.destroyComponents.empty()) {
        // The queue is moved out first, so anything destroyed by the callbacks goes into an empty
        // queue and is taken by the next pass.
        auto components = std::move(w.destroyComponents);
        w.destroyComponents.clear();
        for (auto& h : components) {
            Component* c = h.Get();
            if (!c) continue;
            c->CallDestroy();
            auto& list = c->m_Object->m_Components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            // The object owns the component, so erasing it deletes it; the destructor then clears
            // its registry slot.
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(w.destroyObjects);
        w.destroyObjects.clear();
        for (auto& h : objects) {
            SceneObject* o = h.Get();
            if (!o) continue;
            // Callbacks run while the object is still in its tree, so they can reach parent and
            // siblings; only then is it detached and deleted.
            LeaveTree(o);
            auto self = o->Detach();
            self.reset();
        }
    }
}

void World::EndFramePhase() {
    auto& w = W();
    // Scene loads run one after another; a load requested this frame is built
    // at the end of the next one.
    while (!w.loads.empty()) {
        auto op = w.loads.front();
        auto it = w.registry.find(op->sceneName);
        if (it == w.registry.end()) {
            Log::Errorf("Scene '{}' is not registered; the load is dropped", op->sceneName);
            op->failed = true;
            op->isDone = true;
            op->progress = 1;
            w.loads.erase(w.loads.begin());
            continue;
        }
        // A load requested in frame 10 stops here at the end of frame 10 and is built at the end
        // of frame 11. A load held back by allowSceneActivation also holds up those queued behind
        // it.
        if (Time::frameCount() <= op->requestFrame || !op->allowSceneActivation) {
            op->progress = 0.9f;
            break;
        }
        // Builder and operation are held locally, so they outlive the queue entry and any change
        // the callbacks make to the registry.
        SceneBuilder builder = it->second;
        w.loads.erase(w.loads.begin());
        // Objects already queued leave while their own scene is still the active one.
        FlushDestroys();
        ReplaceActiveScene(op->sceneName, builder);
        op->progress = 1;
        op->isDone = true;
    }
    FlushDestroys();
    // Compact the registry.
    auto& v = w.components;
    size_t j = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        Slots()[v[i]] = j;
        // Slides the live entries down in order and renumbers them: A, null, B becomes A at 0 and
        // B at 1. As j never passes i, no unread entry is overwritten.
        v[j++] = v[i];
    }
    v.resize(j);
}

void World::Reset(bool keepRegistry) {
    auto& w = W();
    w.loads.clear();
    FlushDestroys();
    // Both scenes get their leaving callbacks before either is deleted, so the active scene's
    // components can still reach persistent objects.
    for (Scene* s : {w.active.get(), w.persistent.get()})
        for (size_t i = 0; i < s->m_Roots.size(); ++i) LeaveTree(s->m_Roots[i].get());
    w.active = std::make_unique<Scene>("Untitled");
    w.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    w.destroyObjects.clear();
    w.destroyComponents.clear();
    // Cleared only after the scenes are deleted, because each component's destructor still looks
    // up its slot.
    w.components.clear();
    Slots().clear();
    if (!keepRegistry) w.registry.clear();
    Routines::Clear();
}

}  // namespace kivvo
