// Swatch meshes lent for one frame. One pool per scene, made on first use;
// a mesh handed out in frame f is free again at the first frame update with a
// frame number greater than f.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/object/Component.h"
#include "painting/filters/MeshUtil.h"

namespace kivvo {

class BrushContext;
struct Point;

class MeshPool : public Component {
public:
    static constexpr int InitPoolSize = 100;
    static constexpr int MeshFrameLifeTime = 1;

    // The scene's pool, made on first use; null once the application quits.
    static MeshPool* Instance();
    static bool Initialized();
    // Set when the application begins to quit: no pool is made after that.
    static inline bool applicationIsQuitting = false;

    // A plane of the point's drawn size (not less than the brush's MinSize)
    // with its colour, page UV per vertex and `firstPointUv`; owned by the
    // pool and valid until the current frame ends.
    SwatchMesh* GetMesh(BrushContext& context, const Point& point, Vec2 firstPointUv);

    size_t FreeCount() const { return _meshPool.size(); }
    size_t LentCount() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RelaseMeshes();
    void Fill(int count);

    std::deque<std::unique_ptr<SwatchMesh>> _meshPool;
    std::map<int64_t, std::vector<std::unique_ptr<SwatchMesh>>> _fetchedMeshesByFrameId;
    std::vector<int64_t> _keysToRemove;
    // Emptied lists kept for reuse, so a frame's list costs no allocation.
    std::vector<std::vector<std::unique_ptr<SwatchMesh>>> _spareLists;

    static inline Handle<MeshPool> _instance;
    static inline std::mutex _lock;
};

}  // namespace kivvo
