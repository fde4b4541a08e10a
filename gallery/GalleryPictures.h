// The pictures both art galleries hang: which pictures there are (free and
// neon drawings from their index files on disk, then every colouring page),
// where each one's icon lies, and the frame looks they are hung in. Nothing
// here decodes a picture; see GalleryIcons.h for that.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/BlankPageData.h"
#include "core/GameTypes.h"
#include "engine/math/Vec.h"
#include "engine/render/Sprite.h"

namespace kivvo {

class IPageConfig;
struct PageIndexKind;

// One picture of a gallery (the parents' gallery keeps one per frame).
struct BoardImageData {
    // The page record of a free or neon drawing; none for colouring pages.
    std::shared_ptr<BlankPageData> BlankPage;
    // The page itself (the record, or the colouring page's configuration):
    // what a replay of its drawing is read from.
    std::shared_ptr<IPageConfig> Page;
    // Full path of the picture's saved icon (for a colouring page never
    // coloured, where it would be saved: the file need not exist).
    std::filesystem::path IconPath;
    // The file the gallery shows: the saved icon, else the page's default icon.
    std::filesystem::path SourcePath;
    bool ShouldDelete = false;
    ::kivvo::DrawingType DrawingType = ::kivvo::DrawingType::None;
};

// One look of a decorative frame.
struct FrameImageData {
    Sprite FrameSprite;
    // Tilt of the picture inside that frame, degrees (counter-clockwise).
    float RotationZ = 0;
    // The frame's window for the picture, pixels from the untilted frame's top-left.
    Rect Window{60, 96, 360, 254};
};

namespace GalleryPictures {

// The frame looks of assets/home/frames.json; looks with a missing picture
// are skipped with a log line.
std::vector<FrameImageData> LoadFrameLooks(const std::string& table = "home/frames.json");

// The colouring pages of assets/pages/pages.json, in list order, as page
// configurations (PageConfigSO / FullPageConfigSO).
std::vector<std::shared_ptr<IPageConfig>> ColoringPageList(const std::string& table = "pages/pages.json");

// Free (BlankPages) or neon (NeonPages) drawings, read from their index file
// on disk: every record whose saved icon exists, in index order. A missing or
// unreadable index is logged as an error and gives nothing.
std::vector<BoardImageData> LoadBlankPages(const PageIndexKind& kind, ::kivvo::DrawingType type);
// Every colouring page with a saved or default icon, in list order.
std::vector<BoardImageData> LoadColoringImage(const std::vector<std::shared_ptr<IPageConfig>>& pages);

// Free drawings, then neon drawings, then colouring pages.
std::vector<BoardImageData> CollectAll(const std::vector<std::shared_ptr<IPageConfig>>& coloringPages);

}  // namespace GalleryPictures
}  // namespace kivvo
