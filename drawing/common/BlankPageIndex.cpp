// Adding and removing blank pages in their index.
#include "drawing/common/BlankPageIndex.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <system_error>

#include "core/GameDataContainer.h"
#include "engine/log/Log.h"
#include "engine/storage/FileWriter.h"

namespace kivvo::BlankPageIndex {

BlankPageIndexConfig FreeDrawing() {
    BlankPageIndexConfig c;
    c.Kind = &PageIndexFile::BlankPages();
    c.CurrentPage = &GameDataContainer::CurrentBlankPage;
    c.RootData = &GameDataContainer::BlankPageRootData;
    c.LogName = "normal";
    c.DeleteIconFirst = false;
    return c;
}

BlankPageIndexConfig NeonDrawing() {
    BlankPageIndexConfig c;
    c.Kind = &PageIndexFile::NeonPages();
    c.CurrentPage = &GameDataContainer::CurrentNeonPage;
    c.RootData = &GameDataContainer::NeonPageRootData;
    c.LogName = "neon";
    c.DeleteIconFirst = true;
    return c;
}

void SaveDataToJson(const BlankPageIndexConfig& config) {
    if (!config.CurrentPage || !config.RootData || !config.Kind) return;
    AddPage(config, *config.CurrentPage);
}

bool AddPage(const BlankPageIndexConfig& config, const std::shared_ptr<BlankPageData>& page) {
    if (!config.RootData || !config.Kind) return false;
    if (!page) {
        Log::Error("No open page to add to the page index");
        return false;
    }
    const PageIndexFile file(*config.Kind);
    // Unreadable, missing or empty: go on with no pages. A damaged text is
    // kept aside and the index rebuilt from the page files (PageIndexFile).
    PageIndexLoad read = file.Load();
    Log::Infof("save {} drawing JSON path: {}", config.LogName, file.Path().string());
    std::shared_ptr<BlankPageRootData> list = read.root ? read.root : std::make_shared<BlankPageRootData>();
    if (list->IsPageExist(page->ID)) return true;
    list->BlankPageDatas.push_back(page);
    if (!*config.RootData) *config.RootData = std::make_shared<BlankPageRootData>();
    (*config.RootData)->BlankPageDatas = list->BlankPageDatas;
    const std::string text = PageIndexJson::Write(**config.RootData);
    if (!file.WriteText(text)) {
        Log::Errorf("Could not write the page index {}", file.Path().string());
        return false;
    }
    Log::Infof("save {} drawing JSON data: {}", config.LogName, text);
    return true;
}

void DeleteBlankPage(const BlankPageIndexConfig& config) {
    if (!config.CurrentPage || !config.RootData || !config.Kind) return;
    std::shared_ptr<BlankPageData> page = *config.CurrentPage;
    if (!page) return;
    const PageIndexFile file(*config.Kind);
    // A save of this page may still be on its way to the disk: the files are
    // looked at (and deleted) only after every write queued so far, and the
    // record that save adds once its files are whole is removed with them,
    // so a page saved and cleared a moment later cannot come back.
    FileWriter::Shared().Drain();
    // Without an in-memory index (a scene opened directly) the file's is the one
    // edited, so writing it back keeps the other pages.
    if (!*config.RootData) *config.RootData = file.Load().root;
    if (BlankPageRootData* root = config.RootData->get()) {
        auto& pages = root->BlankPageDatas;
        auto it = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p && p->ID == page->ID; });
        if (it != pages.end()) pages.erase(it);
    }
    if (!page->HasSafePaths()) {
        Log::Errorf("Page refused: its path leaves its folder ({})", page->userSavePersistentPath);
        return;
    }
    const std::filesystem::path picture = page->UserSavePath().FullPath();
    const std::filesystem::path icon = page->UserIconPath().FullPath();
    std::error_code ec;
    const bool saved = std::filesystem::exists(icon, ec) && std::filesystem::exists(picture, ec);
    const std::filesystem::path& first = config.DeleteIconFirst ? icon : picture;
    const std::filesystem::path& second = config.DeleteIconFirst ? picture : icon;
    if (saved && (!std::filesystem::remove(first, ec) || !std::filesystem::remove(second, ec)))
        Log::Errorf("Could not delete the page files of {}: {}", page->userSavePersistentPath, ec.message());
    // How it was drawn goes after the pictures, in the writer's order.
    FileWriter::Shared().Remove(page->UserStrokesPath().FullPath());
    if (!saved) return;
    BlankPageRootData empty;
    if (!file.Save(*config.RootData ? **config.RootData : empty))
        Log::Errorf("Could not write the page index {}", file.Path().string());
}

std::shared_ptr<BlankPageData> NewPage(const PageIndexKind& kind, const BlankPageRootData* read) {
    const PageIndexFile file(kind);
    constexpr int64_t LAST_ID = std::numeric_limits<int32_t>::max();
    int64_t id = 1;
    if (read && !read->BlankPageDatas.empty() && read->BlankPageDatas.back())
        id = int64_t(read->BlankPageDatas.back()->ID) + 1;
    if (id < 1) id = 1;
    std::unordered_set<int32_t> taken;
    if (read)
        for (const auto& p : read->BlankPageDatas)
            if (p) taken.insert(p->ID);
    // Files left by a page no record holds (an index lost before it was
    // rebuilt) are never overwritten: the next free number is taken. Past the
    // largest ID the count goes on from 1, so a number that fits is found.
    for (int guard = 0; guard < NEW_PAGE_SEARCH_LIMIT; ++guard, ++id) {
        if (id > LAST_ID) id = 1;
        if (taken.count(int32_t(id))) continue;
        std::shared_ptr<BlankPageData> page = file.MakeRecord(int32_t(id));
        std::error_code ec;
        if (std::filesystem::exists(page->UserSavePath().FullPath(), ec) ||
            std::filesystem::exists(page->UserIconPath().FullPath(), ec))
            continue;
        return page;
    }
    Log::Errorf("No new {} page: no free page number found after {} tries", kind.PagePrefix, NEW_PAGE_SEARCH_LIMIT);
    return nullptr;
}

}  // namespace kivvo::BlankPageIndex
