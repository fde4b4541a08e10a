// The chain driver and the default-colour branch.
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/filters/IFilter.h"

namespace kivvo {

// Filters form a linked chain built from JSON: Configure resolves the following nodes, and Apply
// runs a node's body and then passes the same context on. A branch node picks one of two chains
// instead.
bool IFilter::Configure(const nlohmann::json&, BrushLoadContext&) { return true; }

bool FilterWithNextNode::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    if (s.contains("NextFilter")) NextFilter = load.Node(s["NextFilter"], "NextFilter");
    return load.ok();
}

void FilterWithNextNode::Apply(BrushContext& context) {
    if (context.Points.Empty() && context.BasePoints.Empty()) Log::Warning("No points in brush context");
    // A body returning false stops the chain here, but this node's finalizer still runs. Otherwise
    // the finalizer waits until the filters after it are done.
    if (FilterBody(context)) RunNextFilter(context);
    FilterFinalizer(context);
}

void IsDefaultColorOpaque::Apply(BrushContext& context) {
    // Only an alpha of exactly 1 takes Yes; 0.99 would take No.
    IFilter* branch = CanvasAccess::DefaultBGColor(context.Canvas).a == 1.0f ? Yes : No;
    if (branch) branch->Apply(context);
}

bool IsDefaultColorOpaque::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    Yes = load.Node(s.value("Yes", nlohmann::json()), "Yes");
    No = load.Node(s.value("No", nlohmann::json()), "No");
    if (!Yes || !No) load.Error("IsDefaultColorOpaque needs both branches (Yes and No)");
    return load.ok();
}

}  // namespace kivvo
