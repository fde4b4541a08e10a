// The process-wide services, created once before the first scene and kept
// for the whole run (they survive every scene load).
#pragma once

namespace kivvo {

// Creates the sound manager and the analytics manager (and, as they come, the
// other single services). Safe to call twice: existing instances are kept.
void CreateProcessServices();

}  // namespace kivvo
