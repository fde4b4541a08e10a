// Adding and removing blank pages in their index.
#include "drawing/common/BlankPageIndex.h"

#include <algorithm>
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
    std::shared_ptr<BlankPageData> page = *config.CurrentPage;
    if (!page) {
        Log::Error("No open page to add to the page index");
        return;
    }
    const PageIndexFile file(*config.Kind);
    // Unreadable, missing or empty: go on with no pages. A damaged text is
    // kept aside and the index rebuilt from the page files (PageIndexFile).
    PageIndexLoad read = file.Load();
    Log::Infof("save {} drawing JSON path: {}", config.LogName, file.Path().string());
    std::shared_ptr<BlankPageRootData> list = read.root ? read.root : std::make_shared<BlankPageRootData>();
    if (list->IsPageExist(page->ID)) return;
    list->BlankPageDatas.push_back(page);
    if (!*config.RootData) *config.RootData = std::make_shared<BlankPageRootData>();
    (*config.RootData)->BlankPageDatas = list->BlankPageDatas;
    const std::string text = PageIndexJson::Write(**config.RootData);
    if (file.WriteText(text)) Log::Infof("save {} drawing JSON data: {}", config.LogName, text);
    else Log::Errorf("Could not write the page index {}", file.Path().string());
}

void DeleteBlankPage(const BlankPageIndexConfig& config) {
    if (!config.CurrentPage || !config.RootData || !config.Kind) return;
    std::shared_ptr<BlankPageData> page = *config.CurrentPage;
    if (!page) return;
    const PageIndexFile file(*config.Kind);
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
    // A save of this page may still be on its way to the disk: the files are
    // looked at (and deleted) only after every write queued so far, so a page
    // saved and cleared a moment later cannot come back after its deletion.
    FileWriter::Shared().Drain();
    const std::filesystem::path picture = page->UserSavePath().FullPath();
    const std::filesystem::path icon = page->UserIconPath().FullPath();
    std::error_code ec;
    if (!std::filesystem::exists(icon, ec) || !std::filesystem::exists(picture, ec)) return;
    const std::filesystem::path& first = config.DeleteIconFirst ? icon : picture;
    const std::filesystem::path& second = config.DeleteIconFirst ? picture : icon;
    if (!std::filesystem::remove(first, ec) || !std::filesystem::remove(second, ec))
        Log::Errorf("Could not delete the page files of {}: {}", page->userSavePersistentPath, ec.message());
    BlankPageRootData empty;
    if (!file.Save(*config.RootData ? **config.RootData : empty))
        Log::Errorf("Could not write the page index {}", file.Path().string());
}

std::shared_ptr<BlankPageData> NewPage(const PageIndexKind& kind, const BlankPageRootData* read) {
    const PageIndexFile file(kind);
    int32_t id = 1;
    if (read && !read->BlankPageDatas.empty() && read->BlankPageDatas.back())
        id = read->BlankPageDatas.back()->ID + 1;
    // Files left by a page no record holds (an index lost before it was
    // rebuilt) are never overwritten: the next free number is taken.
    for (int guard = 0; guard < 100000; ++guard, ++id) {
        std::shared_ptr<BlankPageData> page = file.MakeRecord(id);
        if (read && read->IsPageExist(id)) continue;
        std::error_code ec;
        if (std::filesystem::exists(page->UserSavePath().FullPath(), ec) ||
            std::filesystem::exists(page->UserIconPath().FullPath(), ec))
            continue;
        return page;
    }
    return file.MakeRecord(id);
}

}  // namespace kivvo::BlankPageIndex
