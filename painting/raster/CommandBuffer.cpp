// The one-frame preview list.
#include "painting/raster/CommandBuffer.h"

#include "engine/app/Time.h"

namespace kivvo {
namespace {
// Keeps one process-wide list of swatch draws for the current frame; the PreviewLayer methods
// reach it through State(), which first drops whatever an earlier frame left.
struct PreviewState {
    int64_t frame = -1;
    std::vector<PreviewLayer::Draw> draws;
};
PreviewState& State() {
    static PreviewState s;
    // Emptying happens on access, so Draws() and RenderInto() find nothing in a new frame until
    // Add() runs.
    if (s.frame != Time::frameCount()) {
        s.draws.clear();
        s.frame = Time::frameCount();
    }
    return s;
}
}  // namespace

void PreviewLayer::Add(const SwatchMesh& mesh, const Affine2& matrix, const Material& material) {
    State().draws.push_back({mesh, matrix, material});
}
const std::vector<PreviewLayer::Draw>& PreviewLayer::Draws() { return State().draws; }
void PreviewLayer::RenderInto(const RasterTarget& target) {
    for (const Draw& d : State().draws) SwatchRasterizer::DrawMesh(target, d.mesh, d.matrix, d.material);
}
void PreviewLayer::Clear() { State().draws.clear(); }

}  // namespace kivvo
