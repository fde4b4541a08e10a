// The two page index files ("JSON/BlankPageDatas.json", "JSON/NeonPageDatas.json"
// under the data folder): reading, exact writing, and the mend of a damaged
// file (kept aside, index rebuilt from the page files in the page folder).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/BlankPageData.h"

namespace kivvo {

// Which index: its page folder ("BlankPages"), page name prefix ("BlankPage")
// and index file name ("BlankPageDatas.json").
struct PageIndexKind {
    std::string_view PagesFolder;
    std::string_view PagePrefix;
    std::string_view IndexFile;
};

enum class PageIndexStatus {
    Loaded,      // parsed as it stood
    Rebuilt,     // damaged, or empty while page files exist: kept aside, rebuilt from the
                 // page files (and written when it could be)
    Empty,       // exists but holds no text and no page files lie in the folder: the index stays unset
    Missing,     // no such file
    Unreadable,  // could not be read (error logged)
};

struct PageIndexLoad {
    PageIndexStatus status = PageIndexStatus::Missing;
    std::shared_ptr<BlankPageRootData> root;  // null unless Loaded or Rebuilt
};

class PageIndexFile {
public:
    static constexpr std::string_view EMPTY_JSON_TEXT_DATA = R"({"BlankPageDatas":[]})";
    // Suffix of a damaged index kept aside ("BlankPageDatas.json.damaged").
    static constexpr std::string_view DAMAGED_SUFFIX = ".damaged";
    static constexpr int32_t PAGE_VERSION = 0;

    static const PageIndexKind& BlankPages();
    static const PageIndexKind& NeonPages();

    // `dataFolder` empty: the game's data folder at the time of each call.
    explicit PageIndexFile(const PageIndexKind& kind, std::filesystem::path dataFolder = {});

    // <data>/JSON and <data>/JSON/<index file>.
    std::filesystem::path Folder() const;
    std::filesystem::path Path() const;
    // <data>/<pages folder>/0, where the page files lie.
    std::filesystem::path PageFolder() const;
    // "<pages folder>/0/<prefix><ID>": a record's userSavePersistentPath.
    std::string PagePersistentPath(int32_t ID) const;
    // A record of a new page with the constant sizes.
    std::shared_ptr<BlankPageData> MakeRecord(int32_t ID) const;

    bool Exists() const;
    // Reads and parses the file; a damaged file is mended (see PageIndexStatus).
    PageIndexLoad Load() const;
    // Writes the whole index atomically; false (logged) on failure.
    bool Save(const BlankPageRootData& root) const;
    // Writes `text` atomically, creating the folder.
    bool WriteText(const std::string& text) const;
    // Makes the folder and an empty file (first run); false (logged) on failure.
    bool CreateEmptyFile() const;
    // Index made from the pairs <prefix><ID>.png + <prefix><ID>.icon.png of
    // the page folder, ordered by ID, sizes from the constants.
    BlankPageRootData Rebuild() const;

    // The start-up mend, for a folder no save is writing to: loads the index,
    // then drops (logged) each record whose picture is missing, makes the
    // icon of a record whose picture is whole but whose icon is missing, and
    // appends, by ID, the pages whose picture is whole and that no record
    // holds (making their icon when it is missing). Writes the index when
    // anything changed.
    PageIndexLoad Reconcile() const;
    // A picture file of exactly `size` raw pixels.
    static bool IsWholePicture(const std::filesystem::path& path, Int2 size);

private:
    std::filesystem::path DataFolder() const;
    // Moves the damaged file to a free name ending in DAMAGED_SUFFIX; empty on failure.
    std::filesystem::path KeepAside() const;
    // The IDs of the page folder's <prefix><ID>.png files; with `withIcon`
    // only those whose icon lies beside them.
    std::vector<int32_t> PageFileIDs(bool withIcon) const;
    // Writes the icon of `page` from its picture; false (logged) when it cannot.
    static bool MakeIconFromPicture(const BlankPageData& page);

    PageIndexKind m_Kind;
    std::filesystem::path m_DataFolder;
};

}  // namespace kivvo
