// The colouring scene: a colouring page on the drawing board.
#pragma once

namespace kivvo {
class Scene;
void BuildColoringImage(Scene& scene);
}  // namespace kivvo
