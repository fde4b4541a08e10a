// Swatch renderers and the flood fill.
#include "painting/filters/Renderers.h"

#include <nlohmann/json.hpp>

#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/filters/MaterialCache.h"
#include "painting/filters/MeshPool.h"

namespace kivvo {

// Turns the points of the current pass into drawing commands for the canvas's back layer, and adds
// a page-sized point when a flood-filled line ends. The point's Status steers it all: ReadyToApply
// points are recorded into a command buffer and become CopiedToCanvas, Temporary ones go to a
// preview and keep their status. The command buffer is emptied before and after each pass, so
// nothing recorded leaks into the next one. The flood fill draws nothing itself; its point relies
// on a renderer that handles it afterwards.
bool RenderSwatch::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    NormalMaterial = load.MaterialRef(s.value("NormalMaterial", nlohmann::json()), "NormalMaterial");
    // The contains test must come first: operator[] on a const json object has no defined result
    // for a missing key.
    if (s.contains("RegionMaterial") && !s["RegionMaterial"].is_null())
        RegionMaterial = load.MaterialRef(s["RegionMaterial"], "RegionMaterial");
    if (!NormalMaterial) load.Error("RenderSwatch needs a NormalMaterial");
    return FilterWithNextNode::Configure(s, load);
}

bool RenderSwatch::FilterBody(BrushContext& context) {
    m_Commands.Clear();
    m_Commands.SetRenderTarget(CanvasAccess::BackLayer(context.Canvas));
    const Vec2 uv = context.FirstPointUVPosition;
    MeshPool* pool = MeshPool::Instance();
    if (!pool) return true;
    // Walks from the tail of the list to its head, so the draws are recorded in that order.
    for (PointNode* n = context.Points.Last(); n; n = n->prev) {
        Point& p = n->point;
        if (p.Status != PointStatus::ReadyToApply && p.Status != PointStatus::Temporary) continue;
        SwatchMesh* mesh = pool->GetMesh(context, p, uv);
        Material* material = MaterialCache::GetMaterial(context, NormalMaterial, RegionMaterial);
        if (!material) continue;
        // The matrix carries only position and rotation. Size and Scale do not enter it, so any
        // sizing has to come with the mesh fetched for this point.
        const Affine2 matrix = Affine2::TRS(p.FinalPosition(), p.Rotation, {1, 1});
        if (p.Status == PointStatus::ReadyToApply) {
            m_Commands.DrawMesh(*mesh, matrix, *material);
            // The new status makes the test above skip this point on later passes, so a stroke is
            // not laid down twice. A Temporary point keeps its status and is previewed again.
            p.Status = PointStatus::CopiedToCanvas;
        } else {
            PreviewLayer::Add(*mesh, matrix, *material);
        }
    }
    if (m_Commands.renderTarget().image) m_Commands.Execute();
    m_Commands.Clear();
    return true;
}

void RenderSwatchCB::DrawTemporary(BrushContext& context, const SwatchMesh& mesh, const Affine2& matrix, const Material& m) {
    if (context.SourceInputHandler) context.SourceInputHandler->RecordPreview(mesh, matrix, m);
}

// Needs both a source handler and its preview camera; lacking either, the preview is dropped
// without a message.
void RenderSwatchWithPointMaterial::DrawTemporary(BrushContext& context, const SwatchMesh& mesh, const Affine2& matrix,
                                                  const Material& m) {
    if (context.SourceInputHandler && context.SourceInputHandler->HasPreviewCamera())
        PreviewLayer::Add(mesh, matrix, m);
}

bool RenderSwatchCB::FilterBody(BrushContext& context) {
    m_Commands.Clear();
    m_Commands.SetRenderTarget(CanvasAccess::BackLayer(context.Canvas));
    const Vec2 uv = context.FirstPointUVPosition;
    MeshPool* pool = MeshPool::Instance();
    if (!pool) return true;
    for (PointNode* n = context.Points.Last(); n; n = n->prev) {
        Point& p = n->point;
        // Base points are passed over even when they carry a material, and their status stays as
        // it was.
        if (p.IsBasePoint) continue;
        if (p.Status != PointStatus::ReadyToApply && p.Status != PointStatus::Temporary) continue;
        // Has to precede the dereferences of p.Material below. A Temporary point without a
        // material stays Temporary.
        if (!p.Material) {
            // Nothing to draw it with; counted as drawn so the line's lists stay short.
            if (p.Status == PointStatus::ReadyToApply) p.Status = PointStatus::CopiedToCanvas;
            continue;
        }
        SwatchMesh* mesh = pool->GetMesh(context, p, uv);
        const Affine2 matrix = Affine2::TRS(p.FinalPosition(), p.Rotation, {1, 1});
        if (p.Status == PointStatus::ReadyToApply) {
            m_Commands.DrawMesh(*mesh, matrix, *p.Material);
            p.Status = PointStatus::CopiedToCanvas;
        } else {
            DrawTemporary(context, *mesh, matrix, *p.Material);
        }
    }
    if (m_Commands.renderTarget().image) m_Commands.Execute();
    m_Commands.Clear();
    return true;
}

bool FloodFillFilter::FilterBody(BrushContext& context) {
    // Runs on every call, before the end-of-line test, so base points are dropped in the middle of
    // a line too.
    BrushContext::ClearPointList(context.BasePoints);
    if (!context.IsLastPointInLine) return false;
    PointNode* n = BrushContext::GetPointNode();
    Point& p = n->point;
    const Vec3 pos = CanvasAccess::Position(context.Canvas);
    p.Position = pos.xy();
    p.Size = CanvasAccess::PageSize(context.Canvas);
    p.Scale = 1;
    // The renderers here pick up only ReadyToApply and Temporary points; this status gets the fill
    // drawn into the back layer rather than previewed.
    p.Status = PointStatus::ReadyToApply;
    // A copy: a later filter that recolours this point must not recolour the line configuration.
    if (context.LineConfig) p.PointColor = context.LineConfig->Color;
    context.Points.AddLast(n);
    return true;
}

}  // namespace kivvo
