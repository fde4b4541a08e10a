// Filter nodes: the steps of a brush's chain. Each node is shared by every
// line drawn with its brush; the state a few nodes keep between calls lives on
// the node. FilterWithNextNode::Apply is the chain driver: its body, then the
// rest of the chain when the body answers true, then its finalizer — so bodies
// run in chain order and finalizers in reverse.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Vec.h"

namespace kivvo {

class BrushContext;
class BrushLoadContext;

// Connection kinds of the brush graph editor (metadata only; painting ignores them).
enum class JointType : int32_t {
    Nan = 0,
    OneToOne_IN = 1,
    OneToMany_IN = 2,
    ManyToOne_IN = 3,
    OneToOne_OUT = 4,
    OneToMany_OUT = 5,
    ManyToOne_Out = 6,
    ManyToMany_IN = 7,
    ManyToMany_OUT = 8,
    OneWay_OUT = 9,
    OneWay_IN = 10,
};

class GraphNode {
public:
    virtual ~GraphNode() = default;
    Rect EditorWindowRect;  // place in the graph editor; no effect when painting
    std::string nodeName;   // key of the node in its brush file
    std::string typeName;   // filter class name
};

class IFilter : public GraphNode {
public:
    virtual void Apply(BrushContext& context) = 0;
    // Reads the node's settings from its brush file entry; false (after a log
    // line through `load`) when a setting is unusable.
    virtual bool Configure(const nlohmann::json& settings, BrushLoadContext& load);
};

class FilterWithNextNode : public IFilter {
public:
    IFilter* NextFilter = nullptr;

    void Apply(BrushContext& context) final;
    void RunNextFilter(BrushContext& context) {
        if (NextFilter) NextFilter->Apply(context);
    }
    bool Configure(const nlohmann::json& settings, BrushLoadContext& load) override;

protected:
    // The filter's own work; true lets the chain go on.
    virtual bool FilterBody(BrushContext& context) = 0;
    virtual void FilterFinalizer(BrushContext&) {}
};

// Branch on the canvas's default colour: Yes when its alpha is exactly 1.
class IsDefaultColorOpaque : public IFilter {
public:
    IFilter* Yes = nullptr;
    IFilter* No = nullptr;
    void Apply(BrushContext& context) override;
    bool Configure(const nlohmann::json& settings, BrushLoadContext& load) override;
};

}  // namespace kivvo
