// The renderers (swatches into the back layer, previews for one frame) and
// the flood fill (one page-sized swatch at the line's end).
#pragma once

#include "painting/filters/IFilter.h"
#include "painting/raster/CommandBuffer.h"

namespace kivvo {

class Material;

// Draws with the brush's normal material, or its region material on a page
// with a region picture (through the material cache).
class RenderSwatch : public FilterWithNextNode {
public:
    Material* NormalMaterial = nullptr;
    Material* RegionMaterial = nullptr;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;

private:
    CommandBuffer m_Commands{"BackLayer commandBuffer"};
};

// Draws every non-base point with its own material; previews go to the
// screen input controller's camera command list.
class RenderSwatchCB : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;

protected:
    // Where a Temporary point goes; the base renderer records into the
    // source controller's preview command list.
    virtual void DrawTemporary(BrushContext& context, const SwatchMesh& mesh, const Affine2& matrix, const Material& m);

private:
    CommandBuffer m_Commands{"BackLayer commandBuffer"};
};

// RenderSwatchCB whose previews are drawn into the scene for the frame, when
// the source is the screen input controller with its camera.
class RenderSwatchWithPointMaterial : public RenderSwatchCB {
protected:
    void DrawTemporary(BrushContext& context, const SwatchMesh& mesh, const Affine2& matrix, const Material& m) override;
};

// Nothing while the finger moves; at the line's end one point covering the
// page, coloured like the line: with a region material it fills the area
// under the first touch, without one the whole page.
class FloodFillFilter : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

}  // namespace kivvo
