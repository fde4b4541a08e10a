// Raw page files: the first four bytes give the page size (1..64 on each
// side), the rest is the file. Only a file of exactly width × height × 4
// bytes is taken, and encoding what was read gives the file back.
#include <cstdint>
#include <vector>

#include "painting/page/TextureUtil.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 4) return 0;
    const Int2 page{(data[0] | data[1] << 8) % 65, (data[2] | data[3] << 8) % 65};
    const std::vector<uint8_t> file(data + 4, data + size);
    auto picture = TextureUtil::DecodeRaw(file, page, "fuzz input");
    const bool exact = page.x > 0 && page.y > 0 && file.size() == static_cast<size_t>(page.x) * page.y * 4;
    FUZZ_CHECK(picture.has_value() == exact, "only a file of exactly the page's size is read");
    if (!picture) return 0;
    FUZZ_CHECK(picture->width() == page.x && picture->height() == page.y, "the picture has the page's size");
    FUZZ_CHECK(TextureUtil::EncodeRaw(*picture) == file, "encoding what was read gives the file back");
    return 0;
}
