// The playground: a full-screen blank page under the drawing camera with every
// brush, a scrolling colour palette, size toggles, sliders, undo, redo and
// clear, and wheel and pinch zoom. The painting engine as a child sees it.
#pragma once

#include <string_view>

namespace kivvo {

class Scene;

inline constexpr std::string_view PLAYGROUND_SCENE = "Playground";

// Scene builder of "Playground".
void BuildPlayground(Scene& scene);
// Registers "Playground" with BuildPlayground.
void RegisterPlaygroundScene();

}  // namespace kivvo
