// The painting engine's calls into the sound manager and the analytics
// manager, in one place so that a missing service (a scene without one, a
// test) is simply silent.
#pragma once

#include <string>
#include <string_view>

namespace kivvo::PaintingSound {

// One effect, not looped, at volume 1.0.
void PlaySFX(std::string_view clipName);

// Analytics progress status Complete with the current scene's name followed
// by `suffix` ("-undo-used", "-picture-discarded", ...).
void ReportSceneProgress(std::string_view suffix);

}  // namespace kivvo::PaintingSound
