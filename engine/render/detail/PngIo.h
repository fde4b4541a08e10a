// Minimal PNG reading and writing for the renderer (textures, screenshots),
// over libspng with size limits. Images are RGBA8, rows bottom-up.
#pragma once

#include <string>

#include "engine/image/Image.h"

namespace kivvo::detail {

// Decodes a PNG file; false with a log line when it cannot be read or decoded,
// or is larger than 8192 × 8192.
bool ReadPngFile(const std::string& path, Image& out);
// Encodes and writes atomically; false with a log line on failure.
bool WritePngFile(const std::string& path, const Image& image);

}  // namespace kivvo::detail
