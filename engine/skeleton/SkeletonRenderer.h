// Draws a posed skeleton with one SDL_RenderGeometry call: every slot with an
// image attachment, in draw order, as a textured quad from the atlas.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/math/Affine.h"
#include "engine/skeleton/Skeleton.h"

namespace kivvo {

class SkeletonRenderer {
public:
    // `skeletonToPixels` maps skeleton units (y up) to renderer pixels (y down),
    // so the same call serves the world (camera transform × object transform ×
    // 1 / pixelsPerUnit) and the user interface. `tint` multiplies every colour.
    // Answers the number of quads drawn (0 without an atlas or a renderer).
    int Draw(SDL_Renderer* renderer, const Skeleton& skeleton, const Affine2& skeletonToPixels,
             Color tint = Color::White());

    // Builds the vertices without drawing (tests, bounds); positions in pixels.
    // Answers the quad count.
    int BuildGeometry(const Skeleton& skeleton, const Affine2& skeletonToPixels, Color tint);
    const std::vector<SDL_Vertex>& vertices() const { return m_Vertices; }
    const std::vector<int>& indices() const { return m_Indices; }

private:
    std::vector<SDL_Vertex> m_Vertices;  // reused between frames
    std::vector<int> m_Indices;
};

// Corners of the posed skeleton's attachments in skeleton units (for layout and
// previews); an empty rectangle when nothing is shown.
Rect ComputeSkeletonBounds(const Skeleton& skeleton);

}  // namespace kivvo
