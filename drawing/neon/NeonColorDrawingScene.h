// Builder of the neon drawing scene ("NeonColorDrawing").
#pragma once

namespace kivvo {

class Scene;

void BuildNeonColorDrawing(Scene& scene);

}  // namespace kivvo
