// Per-line copies of the brush materials: at most five, the oldest dropped
// first; emptied whenever the active scene changes.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "painting/raster/Material.h"

namespace kivvo {

class BrushContext;

class MaterialCache {
public:
    static constexpr int materialCacheSize = 5;

    // The region material (with the page's region picture) on a page that has
    // one, else the normal material; owned by the cache.
    static Material* GetMaterial(BrushContext& context, Material* normalMaterial, Material* regionMaterial);
    static void PurgeCache();

    // id(line configuration) XOR (id(region picture) × 17 + id(parent) × 31), wrapping.
    static int32_t Key(int32_t lineConfigId, int32_t regionId, int32_t parentId);
    static bool Contains(int32_t key);
    static size_t Count();
    // The instance id the cache uses for a picture.
    static int32_t PictureId(const Image* picture);

private:
    static Material* GetCachedMaterial(BrushContext& context, Material* parent, const RasterTexture& regionPicture);
};

}  // namespace kivvo
