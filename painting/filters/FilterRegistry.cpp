// The table of filter classes.
#include "painting/filters/FilterRegistry.h"

#include <functional>
#include <utility>

#include "painting/filters/CameraControllFilter.h"
#include "painting/filters/Interpolators.h"
#include "painting/filters/MaterialFilters.h"
#include "painting/filters/PointListFilters.h"
#include "painting/filters/PropertyBinders.h"
#include "painting/filters/Randomizers.h"
#include "painting/filters/Renderers.h"

namespace kivvo::FilterRegistry {
namespace {
using Factory = std::unique_ptr<IFilter> (*)();
// Builds filter nodes from the class names that brush files use. A constant table pairs each name
// with a plain function that default-constructs the class; Create searches the table and calls the
// function it finds, while Names copies the keys out. The table never changes at run time, so the
// calls may come in any order. A new filter class needs its own row here before Create can find
// it.
template <typename T>
std::unique_ptr<IFilter> Make() {
    // The pointer converts to the base type on return; deleting through that base works because
    // GraphNode has a virtual destructor.
    return std::make_unique<T>();
}
// The key is the class name turned into text, so renaming a class also changes the name a brush
// file must use.
#define KIVVO_FILTER(T) {#T, &Make<T>}
// The string_view keys refer to string literals, which last as long as the program.
const std::pair<std::string_view, Factory> kFilters[] = {
    KIVVO_FILTER(IsDefaultColorOpaque),
    KIVVO_FILTER(LinearInterpolator),
    KIVVO_FILTER(SplineInterpolator),
    KIVVO_FILTER(RenderSwatch),
    KIVVO_FILTER(RenderSwatchCB),
    KIVVO_FILTER(RenderSwatchWithPointMaterial),
    KIVVO_FILTER(FloodFillFilter),
    KIVVO_FILTER(IgnorePositionsCloseThanSpacing),
    KIVVO_FILTER(RemoveAllTempPoints),
    KIVVO_FILTER(RemoveAppliedPointsExceptLast),
    KIVVO_FILTER(RemoveDuplicateLastInputPositions),
    KIVVO_FILTER(CloneLastBasePointToPoints),
    KIVVO_FILTER(DrawFirstPoint),
    KIVVO_FILTER(SetFixedAlpha),
    KIVVO_FILTER(SetLastBasePointStatus),
    KIVVO_FILTER(SetLastPointReadyToApply),
    KIVVO_FILTER(SetReadyAllPointsExceptLast),
    KIVVO_FILTER(JitterPosition),
    KIVVO_FILTER(JitterScale),
    KIVVO_FILTER(RandomScale),
    KIVVO_FILTER(RandomRotation),
    KIVVO_FILTER(RandomColor),
    KIVVO_FILTER(RandomHue),
    KIVVO_FILTER(RandomClippingMaskOnBegining),
    KIVVO_FILTER(RandomTileTexOffsetOnBegining),
    KIVVO_FILTER(BindColorToLineConfig),
    KIVVO_FILTER(BindColorToDefaultCanvasColor),
    KIVVO_FILTER(BindColorToScale),
    KIVVO_FILTER(BindScaleToLineConfig),
    KIVVO_FILTER(BindScaleToVelocity),
    KIVVO_FILTER(BindHueOffsetToVelocity),
    KIVVO_FILTER(BindScaleToPressure),
    KIVVO_FILTER(BindSizeToSourceTexture),
    KIVVO_FILTER(AlignAlongPath),
    KIVVO_FILTER(MoveToRandomOffset),
    KIVVO_FILTER(SetMaterial),
    KIVVO_FILTER(SetDifferentMaterials),
    KIVVO_FILTER(BindMainTexToLineConfig),
    KIVVO_FILTER(BindTileTexToLineConfig),
    KIVVO_FILTER(BindTileTexToStartImage),
    KIVVO_FILTER(SyncTextureRatioWithCanvas),
    KIVVO_FILTER(CameraControllFilter),
};
#undef KIVVO_FILTER
}  // namespace

std::unique_ptr<IFilter> Create(std::string_view type) {
    // The match is exact and case-sensitive.
    for (const auto& [name, make] : kFilters)
        if (name == type) return make();
    return nullptr;
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    // Names come out in table order, not sorted.
    for (const auto& [name, make] : kFilters) out.emplace_back(name);
    return out;
}

}  // namespace kivvo::FilterRegistry
