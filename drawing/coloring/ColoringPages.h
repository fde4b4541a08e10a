// The colouring pages shipped with the game (assets/pages/pages.json): for
// each, its ID, name, stored page asset and rainbow picture, in list order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "painting/page/IPageConfig.h"
#include "painting/raster/Material.h"

namespace kivvo {

struct ColoringPageEntry {
    int32_t ID = 0;
    std::string Name;
    std::shared_ptr<IPageConfig> Page;  // PageConfigSO or FullPageConfigSO
    std::string RainbowImage;           // asset path; empty when the page has none
};

// One picture's rainbow image, the texture of the rainbow brush on that picture.
struct ColoringImageData {
    int32_t ID = 0;
    RasterTexture RainbowImage;
};

namespace ColoringPages {
inline constexpr const char* TABLE = "pages/pages.json";

// The pages of `table` (an asset path). Entries without a positive ID, a
// page asset, or with an ID seen before are left out with a log line.
std::vector<ColoringPageEntry> Load(const std::string& table = TABLE);
// The rainbow images of `pages` (pages without one, or whose picture cannot be read, are left out).
std::vector<ColoringImageData> RainbowImages(const std::vector<ColoringPageEntry>& pages);
}  // namespace ColoringPages

}  // namespace kivvo
