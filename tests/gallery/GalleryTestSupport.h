// Fixture pieces for the gallery tests: saved drawings with their index
// files in the temporary data folder, and waiting for the icon decodes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/BlankPageData.h"
#include "core/PageIndexFile.h"
#include "engine/image/Image.h"
#include "engine/image/Png.h"
#include "engine/storage/FileOperations.h"
#include "gallery/GalleryIcons.h"

namespace kivvo::test {

// A saved page: the index record plus its icon PNG (of `iconSize`, one flat
// colour) and a picture file, as the drawing scenes leave them.
inline std::shared_ptr<BlankPageData> SavePage(const PageIndexKind& kind, int id, Rgba8 colour,
                                               Int2 iconSize = {132, 93}) {
    const PageIndexFile index(kind);
    auto record = index.MakeRecord(id);
    Image icon(iconSize.x, iconSize.y, colour);
    auto png = Png::Encode(icon);
    const std::filesystem::path iconPath = record->UserIconPath().FullPath();
    std::filesystem::create_directories(iconPath.parent_path());
    WriteFileAtomic(iconPath, std::string(png->begin(), png->end()));
    WriteFileAtomic(record->UserSavePath().FullPath(), std::string(16, 'x'));
    return record;
}

inline void WriteIndex(const PageIndexKind& kind, const std::vector<std::shared_ptr<BlankPageData>>& pages) {
    BlankPageRootData root;
    root.BlankPageDatas = pages;
    PageIndexFile(kind).Save(root);
}

}  // namespace kivvo::test
