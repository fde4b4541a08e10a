// Command lists on the CPU: a named list of swatch draws aimed at one
// picture, rasterised in order when executed. This is all that is left of the
// GPU's command buffers: record, execute, clear.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Affine.h"
#include "painting/filters/MeshUtil.h"
#include "painting/raster/Material.h"
#include "painting/raster/SwatchRasterizer.h"

namespace kivvo {

class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = {}) : m_Name(std::move(name)) {}

    const std::string& name() const { return m_Name; }
    void SetRenderTarget(const RasterTarget& target) { m_Target = target; }
    const RasterTarget& renderTarget() const { return m_Target; }

    // The mesh and the material must outlive Execute (the mesh pool lends its
    // meshes for the frame; materials live in their cache or filter node).
    void DrawMesh(const SwatchMesh& mesh, const Affine2& matrix, const Material& material) {
        m_Draws.push_back({&mesh, matrix, &material});
    }
    // Rasterises every recorded draw in order into the target; the list stays.
    PixelRect Execute() const {
        PixelRect touched;
        for (const Draw& d : m_Draws) touched = touched.Union(SwatchRasterizer::DrawMesh(m_Target, *d.mesh, d.matrix, *d.material));
        return touched;
    }
    void Clear() { m_Draws.clear(); }
    size_t Count() const { return m_Draws.size(); }

private:
    struct Draw {
        const SwatchMesh* mesh;
        Affine2 matrix;
        const Material* material;
    };
    std::string m_Name;
    RasterTarget m_Target;
    std::vector<Draw> m_Draws;
};

// Swatches shown for the current frame only (line previews): drawn over the
// canvas by its display, never into the picture. Emptied when a new frame begins.
class PreviewLayer {
public:
    struct Draw {
        SwatchMesh mesh;
        Affine2 matrix;
        Material material;
    };
    static void Add(const SwatchMesh& mesh, const Affine2& matrix, const Material& material);
    // The draws of the current frame.
    static const std::vector<Draw>& Draws();
    // Rasterises the current frame's previews into `target` (a copy of the canvas).
    static void RenderInto(const RasterTarget& target);
    static void Clear();
};

}  // namespace kivvo
