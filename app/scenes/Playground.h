// The playground scene: a full-screen blank page under the drawing camera
// with every brush, a scrolling palette, size toggles, alpha, hue, size and
// spacing sliders, undo, redo and clear — the painting engine as a child sees
// it, before the real drawing scenes exist.
#pragma once

#include <string_view>

namespace kivvo {

class Scene;

inline constexpr std::string_view PLAYGROUND_SCENE = "Playground";

// Scene builder of PLAYGROUND_SCENE.
void BuildPlayground(Scene& scene);
// Registers PLAYGROUND_SCENE with BuildPlayground.
void RegisterPlaygroundScene();

}  // namespace kivvo
