// The five-entry cache of per-line materials.
#include "painting/filters/MaterialCache.h"

#include "engine/log/Log.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/LineConfig.h"

namespace kivvo {
namespace {
// Hands out private copies of brush materials, so that per-line shader values never touch the
// shared parent. GetMaterial chooses the parent by whether the page has a region picture, and
// GetCachedMaterial then finds or makes the copy and writes the line's values into it. The map
// owns the copies, while the deque holds the same keys in insertion order; both must change
// together or eviction goes wrong. Returned pointers are borrowed and die on eviction, replacement
// or purge.
struct Entry {
    std::unique_ptr<Material> material;
    // What the key was made from: two combinations whose ids collide under
    // the key's formula must not share a material.
    const LineConfig* lineConfig = nullptr;
    const Material* parent = nullptr;
    const Image* region = nullptr;
};
struct State {
    bool initialized = false;
    std::map<int32_t, Entry> materialCache;
    std::deque<int32_t> materialAddOrder;
};
State& S() {
    static State s;
    if (!s.initialized) {
        s.initialized = true;
        Log::Info("Mat cache initialize");
    }
    return s;
}
}  // namespace

int32_t MaterialCache::PictureId(const Image* picture) {
    // No picture shares id 0 with the "no region" case; otherwise both halves of the address are
    // folded together, so 0x100000010 gives 0x11.
    if (!picture) return 0;
    auto bits = reinterpret_cast<uintptr_t>(picture);
    return static_cast<int32_t>(static_cast<uint32_t>(uint64_t(bits) ^ (uint64_t(bits) >> 32)));
}

int32_t MaterialCache::Key(int32_t lineConfigId, int32_t regionId, int32_t parentId) {
    // Unsigned arithmetic makes overflow wrap instead of being undefined. Ids 1, 2 and 3 give 1 ^
    // (34 + 93) = 126, but regions and parents can collide: (31, 0) and (0, 17) both add up to
    // 527.
    uint32_t r = static_cast<uint32_t>(regionId) * 17u;
    uint32_t p = static_cast<uint32_t>(parentId) * 31u;
    return static_cast<int32_t>(static_cast<uint32_t>(lineConfigId) ^ (r + p));
}

bool MaterialCache::Contains(int32_t key) { return S().materialCache.count(key) > 0; }
size_t MaterialCache::Count() { return S().materialCache.size(); }

void MaterialCache::PurgeCache() {
    State& s = S();
    Log::Info("clear material cache");
    s.materialCache.clear();
    s.materialAddOrder.clear();
}

Material* MaterialCache::GetMaterial(BrushContext& context, Material* normal, Material* region) {
    RasterTexture regionPicture = CanvasAccess::RegionTexture(context.Canvas);
    if (regionPicture) {
        if (region) return GetCachedMaterial(context, region, regionPicture);
        Log::Error("You didn't specified regionlayer material for this brush");
    }
    // Reached without a region picture, or without a region material after the error; the empty
    // texture keeps region values off the copy.
    return GetCachedMaterial(context, normal, RasterTexture{});
}

Material* MaterialCache::GetCachedMaterial(BrushContext& context, Material* parent, const RasterTexture& regionPicture) {
    if (!parent) return nullptr;
    State& s = S();
    const int32_t lcId = context.LineConfig ? context.LineConfig->GetInstanceID() : 0;
    const int32_t key = Key(lcId, regionPicture ? PictureId(regionPicture.get()) : 0, parent->GetInstanceID());
    auto it = s.materialCache.find(key);
    // The key alone is no proof of a match, so the stored pointers are compared as well.
    const bool same = it != s.materialCache.end() && it->second.material && it->second.lineConfig == context.LineConfig &&
                      it->second.parent == parent && it->second.region == regionPicture.get();
    if (!same) {
        if (it != s.materialCache.end()) {
            // A colliding entry must leave both containers first: emplace would not overwrite it,
            // and a second queued key would later evict the new copy too early.
            std::erase(s.materialAddOrder, key);
            s.materialCache.erase(it);
        }
        Entry e{std::make_unique<Material>(*parent), context.LineConfig, parent, regionPicture.get()};
        it = s.materialCache.emplace(key, std::move(e)).first;
        s.materialAddOrder.push_back(key);
        // First in, first out: a hit does not renew an entry's place. The sixth insertion drops
        // the first key, and the new one, at the back, survives.
        while (static_cast<int>(s.materialCache.size()) > materialCacheSize && !s.materialAddOrder.empty()) {
            int32_t oldest = s.materialAddOrder.front();
            s.materialAddOrder.pop_front();
            s.materialCache.erase(oldest);
        }
        it = s.materialCache.find(key);
    }
    Material* m = it->second.material.get();
    // A copy made in the middle of a line (after an eviction) needs the values too.
    if (regionPicture && (context.IsFirstPointInLine || context.IsLastPointInLine || !same)) {
        m->SetTexture("_RegionTex", regionPicture);
        m->SetFloat("_OriginX", context.FirstPointUVPosition.x);
        m->SetFloat("_OriginY", context.FirstPointUVPosition.y);
    }
    if ((context.ClippingMaskOffset.x != 0 || context.ClippingMaskOffset.y != 0) && m->HasProperty("_ClippingMask"))
        m->SetTextureOffset("_ClippingMask", context.ClippingMaskOffset);
    return m;
}

}  // namespace kivvo
