// The swatch mesh pool.
#include "painting/filters/MeshPool.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "painting/brush/Brush.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/LineConfig.h"
#include "painting/filters/MaterialCache.h"

namespace kivvo {

// Lends swatch meshes by frame number so that planes are reused instead of rebuilt. Instance
// returns null once applicationIsQuitting is set; otherwise, under _lock, it adopts a pool found
// in the scene or creates and fills one. GetMesh moves a mesh into the current frame's list,
// shapes it for the point and returns a borrowed pointer, while Update moves the lists of earlier
// frames back to _meshPool. The static _instance links the lifecycle methods: Awake claims it if
// it is free, Start destroys a pool that is not the registered one, and OnDestroy releases it.
MeshPool* MeshPool::Instance() {
    if (applicationIsQuitting) {
        Log::Warning("[Singleton] MeshPool Instance '' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(_lock);
    if (!_instance) {
        std::vector<MeshPool*> found = World::FindObjectsOfType<MeshPool>(true);
        if (found.size() > 1)
            Log::Error("[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the scene might fix it.");
        if (!found.empty()) {
            _instance = found.front();
        } else {
            SceneObject* o = SceneObject::Create("MeshPool");
            MeshPool* pool = o->AddComponent<MeshPool>();
            _instance = pool;  // registered even before it wakes (the object may be inactive)
            pool->Fill(InitPoolSize);
        }
    }
    return _instance.Get();
}

bool MeshPool::Initialized() { return static_cast<bool>(_instance); }

void MeshPool::Awake() {
    if (!_instance) _instance = this;
}

void MeshPool::Start() {
    if (_instance && _instance.Get() != this) SceneObject::Destroy(this);
}

void MeshPool::OnDestroy() {
    // A duplicate pool is not _instance, so its destruction neither clears the registration nor
    // purges the material cache.
    if (_instance.Get() == this) {
        _instance.Reset();
        // The pool goes with its scene: the scene's per-line materials go too.
        MaterialCache::PurgeCache();
    }
    if (App::IsQuitRequested()) applicationIsQuitting = true;
}

void MeshPool::Fill(int count) {
    for (int i = 0; i < count; ++i) _meshPool.push_back(std::make_unique<SwatchMesh>(MeshUtil::CreatePlaneMesh(1, 1)));
}

size_t MeshPool::LentCount() const {
    size_t n = 0;
    for (const auto& [frame, list] : _fetchedMeshesByFrameId) n += list.size();
    return n;
}

SwatchMesh* MeshPool::GetMesh(BrushContext& context, const Point& point, Vec2 firstPointUv) {
    Vec2 minSize{1, 1};
    if (context.LineConfig && context.LineConfig->Brush) minSize = context.LineConfig->Brush->MinSize;
    // Without a brush the floor is 1 per side. A Size of 40 at Scale 0.01 gives 0.4, which is
    // raised to that floor.
    const float w = std::max(minSize.x, point.Size.x * point.Scale);
    const float h = std::max(minSize.y, point.Size.y * point.Scale);

    std::unique_ptr<SwatchMesh> mesh;
    // When the pool runs dry a new mesh is made. It joins the pool on release, so the pool grows
    // to the highest demand met.
    if (_meshPool.empty()) {
        mesh = std::make_unique<SwatchMesh>(MeshUtil::CreatePlaneMesh(w, h));
    } else {
        mesh = std::move(_meshPool.front());
        _meshPool.pop_front();
        MeshUtil::ChangeMeshSize(*mesh, w, h);
    }
    const Color c = point.PointColor.Color();
    // A recycled mesh still holds its last user's data, so colour, uv1 and uv3 are rewritten here.
    // The plane UV is the same for every swatch and stays.
    MeshUtil::ChangeMeshColor(*mesh, c);
    const Vec2 page = CanvasAccess::PageSize(context.Canvas);
    const Vec3 canvasPos = CanvasAccess::Position(context.Canvas);
    // The lower bound of 1 keeps UpdateMeshUV2 from dividing by a zero page size.
    MeshUtil::UpdateMeshUV2(*mesh, w, h, point.FinalPosition(), point.Rotation, std::max(page.x, 1.0f),
                            std::max(page.y, 1.0f), canvasPos.xy());
    MeshUtil::UpdateMeshUV3(*mesh, firstPointUv);

    const int64_t frame = Time::frameCount();
    auto it = _fetchedMeshesByFrameId.find(frame);
    if (it == _fetchedMeshesByFrameId.end()) {
        std::vector<std::unique_ptr<SwatchMesh>> list;
        if (!_spareLists.empty()) {
            list = std::move(_spareLists.back());
            _spareLists.pop_back();
        } else {
            list.reserve(150);
        }
        it = _fetchedMeshesByFrameId.emplace(frame, std::move(list)).first;
    }
    SwatchMesh* raw = mesh.get();
    // Only the owning pointer moves, so raw stays valid even when the list reallocates.
    it->second.push_back(std::move(mesh));
    return raw;
}

void MeshPool::Update() { RelaseMeshes(); }

void MeshPool::RelaseMeshes() {
    const int64_t now = Time::frameCount();
    _keysToRemove.clear();
    for (auto& [frame, list] : _fetchedMeshesByFrameId) {
        // A list of frame 10 stays while now is 10 (difference 0) and is returned once now is 11.
        if (now - frame < MeshFrameLifeTime) continue;
        for (auto& m : list) _meshPool.push_back(std::move(m));
        list.clear();
        _keysToRemove.push_back(frame);
    }
    // Entries are extracted after the loop because removing one inside it would invalidate the
    // iterator. The emptied vector keeps its capacity for GetMesh.
    for (int64_t k : _keysToRemove) {
        auto node = _fetchedMeshesByFrameId.extract(k);
        _spareLists.push_back(std::move(node.mapped()));
    }
}

}  // namespace kivvo
