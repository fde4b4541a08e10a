// PNG file helpers over the shared codec.
#include "engine/render/detail/PngIo.h"

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"

namespace kivvo::detail {

// Reads and writes images as PNG files, reporting failure as false.
bool ReadPngFile(const std::string& path, Image& out) {
    auto image = Png::DecodeFile(path);
    if (!image) return false;
    // Assigned only after a successful decode, so a failure leaves the caller's image as it was.
    out = std::move(*image);
    return true;
}

bool WritePngFile(const std::string& path, const Image& image) {
    auto png = Png::Encode(image);
    if (!png || !WriteFileAtomic(path, png->data(), png->size())) {
        Log::Errorf("Picture '{}' not written", path);
        return false;
    }
    return true;
}

}  // namespace kivvo::detail
