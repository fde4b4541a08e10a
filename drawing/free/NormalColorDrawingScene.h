// Builder of the free drawing scene ("NormalColorDrawing").
#pragma once

namespace kivvo {

class Scene;

void BuildNormalColorDrawing(Scene& scene);

}  // namespace kivvo
