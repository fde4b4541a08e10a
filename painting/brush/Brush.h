// A brush: a graph of filter nodes plus the materials and pictures they use,
// loaded once from its JSON file (painting/brush/BrushLibrary.h) and shared by
// every line drawn with it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "painting/raster/Material.h"

namespace kivvo {

class IFilter;
class BrushContext;

enum class BrushPropertyType : int32_t { Fixed = 0, Adjustable = 1 };

struct BrushFloatProperty {
    BrushPropertyType PropertyType = BrushPropertyType::Fixed;
    float Value = 0;
};

struct SpacingProperty : BrushFloatProperty {
    // `Value` when Fixed; the line configuration's Spacing when Adjustable.
    float GetSpacingValue(const BrushContext& context) const;
};

class Brush {
public:
    Brush() = default;
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    ~Brush();

    std::string name;
    // Every node of the graph (they own each other only through this list).
    std::vector<std::unique_ptr<IFilter>> Filters;
    IFilter* StartFilter = nullptr;
    Vec2 MinSize{1, 1};
    Vec2 BaseSize{100, 100};
    // Materials named in the brush file; filter nodes point at them.
    std::map<std::string, std::unique_ptr<Material>> Materials;
};

}  // namespace kivvo
