// Records of the child's blank pages (free drawings and neon drawings) and
// their JSON text. A record is at the same time the page configuration the
// canvas loads and saves that page through.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "painting/page/IPageConfig.h"
#include "painting/page/PagePath.h"

namespace kivvo {

struct Size {
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const Size&) const = default;
};

// One blank page. Picture at <userSavePersistentPath>.png (raw format despite
// the extension), icon at <userSavePersistentPath>.icon.png (PNG), how it was
// drawn at <userSavePersistentPath>.strokes, all relative to the data folder.
struct BlankPageData : public IPageConfig, public ISaveUserChanges, public ISaveUserIcon, public ISaveUserStrokes {
    BlankPageData() = default;
    BlankPageData(Int2 sizePage, Int2 sizeIcon);

    int32_t ID = 0;
    std::string userSavePersistentPath;
    ::kivvo::Size SizePage;
    ::kivvo::Size SizeIcon;

    // IPageConfig
    Int2 Size() override { return {SizePage.Width, SizePage.Height}; }
    void SetSize(Int2 size) { SizePage = {size.x, size.y}; }
    void Dispose() override {}
    bool HasSafePaths() const override { return UserSavePath().IsSafe(); }

    PersistentPath UserSavePath() const { return PersistentPath(userSavePersistentPath + ".png"); }
    PersistentPath UserIconPath() const { return PersistentPath(userSavePersistentPath + ".icon.png"); }
    // ISaveUserStrokes: how the picture was drawn.
    PersistentPath UserStrokesPath() const override { return PersistentPath(userSavePersistentPath + ".strokes"); }

    // ISaveUserChanges: none when the file is missing or not of Size() pixels.
    std::optional<Image> LoadUserChanges() override;
    void SaveUserChanges(const SavePicture& texture) override;
    // ISaveUserIcon
    Int2 IconSize() override { return {SizeIcon.Width, SizeIcon.Height}; }
    void SetIconSize(Int2 size) { SizeIcon = {size.x, size.y}; }
    std::optional<Image> LoadUserIcon() override;
    void SaveUserIcon(const SavePicture& texture) override;

    // Same record values (ID, path, sizes).
    bool SameRecord(const BlankPageData& other) const;
};

// The list of one kind's pages, in index order.
struct BlankPageRootData {
    std::vector<std::shared_ptr<BlankPageData>> BlankPageDatas;

    bool IsPageExist(int32_t ID) const;
};

namespace PageIndexJson {
// The index as one line of JSON, no whitespace, keys in record order:
// {"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"...","SizePage":{"Width":..,"Height":..},"SizeIcon":{...}}]}
std::string Write(const BlankPageRootData& root);
// Parses an index text. None, with `error` saying why, when the text is not
// JSON, has no "BlankPageDatas" array, or a record lacks one of its four keys
// or holds a value of the wrong type. Unknown keys are ignored; a record whose
// ID an earlier record holds is left out with a warning.
std::optional<BlankPageRootData> Parse(const std::string& text, std::string* error = nullptr);
}  // namespace PageIndexJson

}  // namespace kivvo
