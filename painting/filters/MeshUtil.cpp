// Plane meshes of the swatches.
#include "painting/filters/MeshUtil.h"

#include <cmath>

namespace kivvo::MeshUtil {

// Builds the six-vertex swatch plane and rewrites its attributes in place. CreatePlaneMesh sets
// the plane UV, which no other function here touches, and leaves the corners to ChangeMeshSize.
// The remaining functions overwrite one attribute each, so a reused mesh keeps whatever is not
// updated. Vertices 2 and 3 share a corner, as do 1 and 5, and must get equal values.
SwatchMesh CreatePlaneMesh(float width, float height) {
    SwatchMesh m;
    static constexpr Vec2 kUv[6] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        m.uv[i] = kUv[i];
        m.colors[i] = Color::White();
    }
    ChangeMeshSize(m, width, height);
    m.markedDynamic = true;
    return m;
}

SwatchMesh CreatePlaneMesh(Vec2 size) { return CreatePlaneMesh(size.x, size.y); }

void ChangeMeshSize(SwatchMesh& m, float width, float height) {
    float hw = width * 0.5f, hh = height * 0.5f;
    m.vertices[0] = {-hw, -hh, 0};
    m.vertices[1] = {-hw, hh, 0};
    m.vertices[2] = {hw, -hh, 0};
    m.vertices[3] = {hw, -hh, 0};
    m.vertices[4] = {hw, hh, 0};
    m.vertices[5] = {-hw, hh, 0};
}

void ChangeMeshColor(SwatchMesh& m, const Color& color) {
    for (auto& c : m.colors) c = color;
}

void UpdateMeshUV2(SwatchMesh& m, float w, float h, Vec2 pos, float rotation, float cw, float ch, Vec2 canvasPos) {
    float r = rotation * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    // With pos on canvasPos, a 100 × 100 page and 90 degrees, corner (10, 0) turns to (0, 10) and
    // gives UV (0.5, 0.6).
    auto toUv = [&](float x, float y) {
        Vec2 world{pos.x + x * cs - y * sn, pos.y + x * sn + y * cs};
        return Vec2{(world.x - canvasPos.x) / cw + 0.5f, (world.y - canvasPos.y) / ch + 0.5f};
    };
    float hw = w * 0.5f, hh = h * 0.5f;
    m.uv1[0] = toUv(-hw, -hh);
    m.uv1[1] = toUv(-hw, hh);
    m.uv1[2] = toUv(hw, -hh);
    m.uv1[3] = m.uv1[2];
    m.uv1[4] = toUv(hw, hh);
    m.uv1[5] = m.uv1[1];
}

void UpdateMeshUV3(SwatchMesh& m, Vec2 uv) {
    for (auto& v : m.uv3) v = uv;
}

}  // namespace kivvo::MeshUtil
