// Page index files: read, write, mend.
#include "core/PageIndexFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "painting/page/TextureUtil.h"

namespace kivvo {

namespace fs = std::filesystem;

// Keeps a page index file in step with the page pictures on disk: it builds the paths, reads and
// parses the JSON, writes it atomically and mends it. Load() answers with a status and, when the
// text was parsed or rebuilt, a list of records; a damaged index is rebuilt in memory, moved aside
// and only then written anew. Reconcile() starts from Load() and compares records with files in
// both directions. An object holds just the kind and an optional data folder, so each call looks
// at the disk afresh.
const PageIndexKind& PageIndexFile::BlankPages() {
    static const PageIndexKind kind{Constants::BLANK_PAGE_JSON_PATH, Constants::BLANK_PAGE,
                                    Constants::BLANK_PAGE_JSON_FILE};
    return kind;
}

const PageIndexKind& PageIndexFile::NeonPages() {
    static const PageIndexKind kind{Constants::NEON_PAGE_JSON_PATH, Constants::NEON_PAGE,
                                    Constants::NEON_PAGE_JSON_FILE};
    return kind;
}

PageIndexFile::PageIndexFile(const PageIndexKind& kind, fs::path dataFolder)
    : m_Kind(kind), m_DataFolder(std::move(dataFolder)) {}

fs::path PageIndexFile::DataFolder() const { return m_DataFolder.empty() ? Paths::DataFolder() : m_DataFolder; }

fs::path PageIndexFile::Folder() const { return DataFolder() / std::string(Constants::JSON_PATH); }

fs::path PageIndexFile::Path() const { return Folder() / std::string(m_Kind.IndexFile); }

fs::path PageIndexFile::PageFolder() const {
    return DataFolder() / std::string(m_Kind.PagesFolder) / std::to_string(PAGE_VERSION);
}

std::string PageIndexFile::PagePersistentPath(int32_t ID) const {
    return PathUtil::Combine({PagePath(std::string(m_Kind.PagesFolder), PAGE_VERSION).FullLocalPath(),
                              std::string(m_Kind.PagePrefix) + std::to_string(ID)});
}

std::shared_ptr<BlankPageData> PageIndexFile::MakeRecord(int32_t ID) const {
    auto page = std::make_shared<BlankPageData>(Constants::CANVAS_SIZE, Constants::ICON_SIZE);
    page->ID = ID;
    page->userSavePersistentPath = PagePersistentPath(ID);
    return page;
}

bool PageIndexFile::Exists() const {
    // With an error code the query does not throw; a failed one counts as false, and Load() then
    // answers Missing.
    std::error_code ec;
    return fs::exists(Path(), ec);
}

bool PageIndexFile::WriteText(const std::string& text) const { return WriteFileAtomic(Path(), text); }

bool PageIndexFile::Save(const BlankPageRootData& root) const { return WriteText(PageIndexJson::Write(root)); }

bool PageIndexFile::CreateEmptyFile() const {
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    // Append mode creates the file when it is absent but leaves the text of an existing index
    // alone. A failure to make the folder is not checked above because it shows up here as a
    // failed open.
    std::ofstream out(Path(), std::ios::binary | std::ios::app);
    if (!out) {
        Log::Errorf("Could not create the page index \"{}\"", Path().string());
        return false;
    }
    return true;
}

// Filters the folder by file name, then sorts, since a directory is listed in no particular order.
// A folder that is missing or cannot be opened sets the error code and gives an empty list.
std::vector<int32_t> PageIndexFile::PageFileIDs(bool withIcon) const {
    const std::string prefix(m_Kind.PagePrefix);
    std::vector<int32_t> ids;
    std::error_code ec;
    for (fs::directory_iterator it(PageFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length check leaves room for at least one digit and keeps the substring arithmetic
        // below from wrapping. With the prefix "BlankPage" (9 characters), "BlankPage12.png" has
        // 15, more than 13, and passes; "BlankPage.png" has exactly 13 and is skipped.
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.compare(name.size() - 4, 4, ".png") != 0) continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        int32_t id = 0;
        // An icon is turned away here: "BlankPage12.icon.png" leaves "12.icon", and parsing stops
        // at the dot, before the end. "007" parses to 7, but is written back as "7" and so does
        // not match. A number too large for 32 bits sets the error.
        auto [p, err] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        // Only the name a page is saved under: plain decimal, as std::to_string writes it.
        if (err != std::errc() || p != digits.data() + digits.size() || std::to_string(id) != digits) continue;
        std::error_code fileEc;
        if (!fs::is_regular_file(it->path(), fileEc)) continue;
        if (withIcon && !fs::is_regular_file(PageFolder() / (prefix + digits + ".icon.png"), fileEc)) continue;
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

BlankPageRootData PageIndexFile::Rebuild() const {
    BlankPageRootData root;
    // Takes only pages that have both files. Reconcile() can still add a page without an icon
    // afterwards, once its picture proves whole.
    for (int32_t id : PageFileIDs(true)) root.BlankPageDatas.push_back(MakeRecord(id));
    return root;
}

// Judges by the file's length alone, at 4 bytes per pixel: a 100 x 50 picture must be exactly
// 20000 bytes. Sizes of zero or less are refused first, since a negative one would turn into a
// huge unsigned number; widening before the multiplication keeps large sizes from overflowing int.
bool PageIndexFile::IsWholePicture(const fs::path& path, Int2 size) {
    if (size.x <= 0 || size.y <= 0) return false;
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(path, ec);
    return !ec && bytes == uintmax_t(size.x) * uintmax_t(size.y) * 4u;
}

bool PageIndexFile::MakeIconFromPicture(const BlankPageData& page) {
    BlankPageData record = page;
    auto picture = TextureUtil::ReadRaw(record.UserSavePath().FullPath(), record.Size());
    if (!picture) return false;
    const SavePicture icon =
        SavePicture::Composite(std::make_shared<const Image>(std::move(*picture)), nullptr, record.IconSize());
    auto png = TextureUtil::Encode(icon.Make(), Config::SaveIconFormat);
    // Nothing is written when the encoding failed, so no empty icon is left to pass for an
    // existing one later.
    return png && WriteFileAtomic(record.UserIconPath().FullPath(), png->data(), png->size());
}

// Works in two passes: records are checked against files, then files against the records kept. The
// mended list is built separately and put in place only when something changed.
PageIndexLoad PageIndexFile::Reconcile() const {
    PageIndexLoad read = Load();
    // The contents of an unreadable index are unknown, so it is returned as it is; a list made
    // from the files could overwrite good records.
    if (read.status == PageIndexStatus::Unreadable) return read;
    const bool hadRoot = read.root != nullptr;
    auto root = hadRoot ? read.root : std::make_shared<BlankPageRootData>();
    bool changed = false;
    // Does not touch the changed flag: making an icon alters no record, so a run that only makes
    // icons leaves the index file unwritten.
    auto iconFor = [&](const BlankPageData& page) {
        std::error_code ec;
        if (fs::is_regular_file(page.UserIconPath().FullPath(), ec)) return;
        if (MakeIconFromPicture(page))
            Log::Warningf("Page {}: its icon was missing; made it from the picture", page.userSavePersistentPath);
        else
            Log::Errorf("Page {}: its icon is missing and could not be made from the picture",
                        page.userSavePersistentPath);
    };

    std::vector<std::shared_ptr<BlankPageData>> kept;
    for (const std::shared_ptr<BlankPageData>& page : root->BlankPageDatas) {
        if (!page) continue;
        // Comes before any use of the record's paths, so a path that leaves the data folder is
        // neither read nor given an icon.
        if (!page->HasSafePaths()) {
            Log::Warningf("Page index {}: dropped the record of page {}: its path leaves the data folder ({})",
                          Path().string(), page->ID, page->userSavePersistentPath);
            changed = true;
            continue;
        }
        std::error_code ec;
        if (!fs::is_regular_file(page->UserSavePath().FullPath(), ec)) {
            Log::Warningf("Page index {}: dropped the record of page {}: its picture {} is missing",
                          Path().string(), page->ID, page->UserSavePath().LocalPath());
            changed = true;
            continue;
        }
        // Written atomically, a picture is never cut short by the game; one of
        // another size (an older version, a tool) keeps its record and icon.
        if (IsWholePicture(page->UserSavePath().FullPath(), page->Size())) iconFor(*page);
        else
            Log::Warningf("Page index {}: the picture of page {} is not of its size; its record is kept",
                          Path().string(), page->ID);
        kept.push_back(page);
    }
    // Whole pages no record holds: a save cut off after its files, before its record.
    for (int32_t id : PageFileIDs(false)) {
        if (std::any_of(kept.begin(), kept.end(), [&](const auto& p) { return p->ID == id; })) continue;
        std::shared_ptr<BlankPageData> page = MakeRecord(id);
        // A second check by path, because a record may carry another ID and still point to this
        // picture; adding it would list the same file twice.
        if (std::any_of(kept.begin(), kept.end(),
                        [&](const auto& p) { return p->userSavePersistentPath == page->userSavePersistentPath; }))
            continue;
        // Without a record, the constant sizes are all there is to measure against, so a picture
        // of another length is left out here, whereas one that has a record keeps it.
        if (!IsWholePicture(page->UserSavePath().FullPath(), page->Size())) continue;
        iconFor(*page);
        Log::Warningf("Page index {}: page {} had whole files but no record; indexed it", Path().string(), id);
        kept.push_back(std::move(page));
        changed = true;
    }
    // An empty or missing index with nothing to add keeps its status and its null root; the fresh
    // list made above is dropped.
    if (!changed) return read;
    root->BlankPageDatas = std::move(kept);
    if (!Save(*root)) Log::Errorf("Could not write the mended page index \"{}\"", Path().string());
    read.root = root;
    // A list that began Empty or Missing now has records, so it counts as Loaded. Rebuilt is kept,
    // so the caller can still tell that the index was damaged.
    if (read.status != PageIndexStatus::Rebuilt) read.status = PageIndexStatus::Loaded;
    return read;
}

fs::path PageIndexFile::KeepAside() const {
    const fs::path from = Path();
    fs::path to = from;
    to += std::string(DAMAGED_SUFFIX);
    std::error_code ec;
    // Never replace an older damaged copy: it may be the one worth recovering.
    for (int n = 2; fs::exists(to, ec) && n < 1000; ++n) {
        // Starts again from the plain path each time, so the suffixes do not pile up: the names
        // tried end in ".damaged", ".damaged.2", ".damaged.3" and so on.
        to = from;
        to += std::string(DAMAGED_SUFFIX) + "." + std::to_string(n);
    }
    fs::rename(from, to, ec);
    if (ec) {
        Log::Errorf("Could not move the damaged page index \"{}\" to \"{}\": {}", from.string(), to.string(),
                    ec.message());
        return {};
    }
    return to;
}

PageIndexLoad PageIndexFile::Load() const {
    PageIndexLoad result;
    // The result starts as Missing with a null root, which is the answer when there is no file.
    if (!Exists()) return result;
    std::string text;
    if (!ReadFile(Path(), text)) {
        Log::Errorf("Could not read the page index \"{}\"", Path().string());
        result.status = PageIndexStatus::Unreadable;
        return result;
    }
    std::string error;
    if (text.empty()) {
        // An empty index with page files beside it lost its records (a write
        // cut short by an old version, a tool): left unset, the next save
        // would write the new page alone and every older page would vanish.
        if (PageFileIDs(true).empty()) {
            result.status = PageIndexStatus::Empty;
            return result;
        }
        // Goes on to the rebuild below, just as a failed parse does; this text only serves the
        // log.
        error = "empty, while page files exist";
    } else if (auto parsed = PageIndexJson::Parse(text, &error)) {
        result.status = PageIndexStatus::Loaded;
        result.root = std::make_shared<BlankPageRootData>(std::move(*parsed));
        return result;
    }

    // A damaged index left unset would make the next save write an index of the
    // new page alone, and every older page would vanish from the lists.
    result.status = PageIndexStatus::Rebuilt;
    result.root = std::make_shared<BlankPageRootData>(Rebuild());
    const fs::path aside = KeepAside();
    // If the damaged file could not be moved, it still lies under the index name, and saving now
    // would replace its text. The rebuilt list is therefore returned without being written.
    if (aside.empty()) {
        Log::Warningf("The page index \"{}\" is damaged ({}); rebuilt {} page(s) from \"{}\" in memory only",
                      Path().string(), error, result.root->BlankPageDatas.size(), PageFolder().string());
        return result;
    }
    Log::Warningf("The page index \"{}\" is damaged ({}); kept it as \"{}\" and rebuilt {} page(s) from \"{}\"",
                  Path().string(), error, aside.string(), result.root->BlankPageDatas.size(),
                  PageFolder().string());
    // The rename has freed the index name, so this write does not cost the damaged text. The
    // status stays Rebuilt even if the write fails, and the caller still gets the list.
    Save(*result.root);
    return result;
}

}  // namespace kivvo
