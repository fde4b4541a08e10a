// The sound and analytics calls of the canvas controls; silent when the scene
// has no sound manager or analytics manager (tests, tools).
#pragma once

#include <string_view>

namespace kivvo::ControlServices {

// Plays the effect (once, volume 1.0) unless it is already playing.
void PlaySFXUnlessPlaying(std::string_view clipName);
// Analytics progress event with status Start and the given name.
void ReportProgressStart(std::string_view name);

}  // namespace kivvo::ControlServices
