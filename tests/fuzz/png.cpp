// PNG decoding: never a crash; what decodes agrees with the size probe and
// survives an encode → decode round trip pixel for pixel.
#include <cstdint>
#include <cstring>

#include "engine/image/Png.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    auto image = Png::Decode(data, size, "fuzz input");
    if (!image) return 0;
    auto probed = Png::ReadSize(data, size);
    FUZZ_CHECK(probed && probed->width == image->width() && probed->height == image->height(),
               "the size probe agrees with the decoded picture");
    auto encoded = Png::Encode(*image, Png::Compression::Fast);
    FUZZ_CHECK(encoded.has_value(), "a decoded picture encodes");
    auto back = Png::Decode(*encoded, "round trip");
    FUZZ_CHECK(back && back->width() == image->width() && back->height() == image->height(),
               "the round trip keeps the size");
    FUZZ_CHECK(std::memcmp(back->Data(), image->Data(), image->ByteSize()) == 0, "the round trip keeps every pixel");
    return 0;
}
