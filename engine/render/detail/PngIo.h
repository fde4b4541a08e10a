// PNG files for the renderer's callers (textures, screenshots, preview
// sheets): thin file helpers over the shared codec (engine/image/Png.h).
#pragma once

#include <string>

#include "engine/image/Image.h"

namespace kivvo::detail {

// Decodes a PNG file; false with a log line when it cannot be read or decoded.
bool ReadPngFile(const std::string& path, Image& out);
// Encodes and writes atomically; false with a log line on failure.
bool WritePngFile(const std::string& path, const Image& image);

}  // namespace kivvo::detail
