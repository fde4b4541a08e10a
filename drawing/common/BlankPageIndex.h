// The page-index steps of the scenes that draw on blank pages (free and
// neon drawing): adding the open page to its index when it is saved, and
// removing it with its files when it is left clear.
#pragma once

#include <memory>
#include <string>

#include "core/BlankPageData.h"
#include "core/PageIndexFile.h"

namespace kivvo {

struct BlankPageIndexConfig {
    const PageIndexKind* Kind = &PageIndexFile::BlankPages();
    // The open page and the in-memory index (GameDataContainer's fields).
    std::shared_ptr<BlankPageData>* CurrentPage = nullptr;
    std::shared_ptr<BlankPageRootData>* RootData = nullptr;
    // "normal" or "neon": the log lines say "save <LogName> drawing JSON path: ...".
    std::string LogName = "normal";
    // The order the two files are deleted in (free: picture first; neon: icon first).
    bool DeleteIconFirst = false;
};

namespace BlankPageIndex {

// The free drawing index: GameDataContainer's CurrentBlankPage and BlankPageRootData.
BlankPageIndexConfig FreeDrawing();
// The neon drawing index: CurrentNeonPage and NeonPageRootData, icon deleted first.
BlankPageIndexConfig NeonDrawing();

// Re-reads the index (a damaged one is kept aside and rebuilt from the page
// files), appends the open page unless its ID is indexed, makes that list the
// in-memory index and writes it whole.
void SaveDataToJson(const BlankPageIndexConfig& config);
// The same for `page`, whichever page is open by now: a save adds its record
// once its picture and icon are on disk. False (logged) when the index could
// not be written.
bool AddPage(const BlankPageIndexConfig& config, const std::shared_ptr<BlankPageData>& page);
// Removes the open page's record from the in-memory index; when both of its
// files exist, once the writes already queued are on disk, deletes them and
// writes the in-memory index.
void DeleteBlankPage(const BlankPageIndexConfig& config);

// How many numbers NewPage tries before it gives up.
inline constexpr int NEW_PAGE_SEARCH_LIMIT = 100000;

// A new page's record: ID of the last record of `read` + 1 (1 when nothing
// was read or it is empty), moved on past numbers whose files already lie in
// the page folder or that a record holds, and on from 1 past the largest
// 32-bit ID; path and sizes of its kind. Null (logged) when no free number
// was found.
std::shared_ptr<BlankPageData> NewPage(const PageIndexKind& kind, const BlankPageRootData* read);

}  // namespace BlankPageIndex
}  // namespace kivvo
