// Blank page records, their page-configuration behaviour and the index text.
#include "core/BlankPageData.h"

#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace kivvo {

namespace {
// Shared by the picture and icon saves. A refused save only writes a log line: callers get no
// result, and whatever file was there before stays as it was.
void SaveTo(const PersistentPath& path, const SavePicture& picture, TextureSaveFormat format) {
    if (!path.IsSafe()) {
        Log::Errorf("Refused to save \"{}\": the path leaves the data folder", path.LocalPath());
        return;
    }
    TextureUtil::SaveRenderTexture(picture, path.FullPath(), format);
}
}  // namespace

// Sets the sizes only; ID stays 0 and the path empty, so both must be filled in before the record
// is used to load or save.
BlankPageData::BlankPageData(Int2 sizePage, Int2 sizeIcon)
    : SizePage{sizePage.x, sizePage.y}, SizeIcon{sizeIcon.x, sizeIcon.y} {}

std::optional<Image> BlankPageData::LoadUserChanges() {
    return UserSavePath().GetTexture(Config::SaveUserChangesFormat, Size());
}

void BlankPageData::SaveUserChanges(const SavePicture& texture) {
    SaveTo(UserSavePath(), texture, Config::SaveUserChangesFormat);
}

// Passes no expected size, unlike LoadUserChanges, so SizeIcon plays no part in loading an icon.
std::optional<Image> BlankPageData::LoadUserIcon() { return UserIconPath().GetTexture(Config::SaveIconFormat); }

void BlankPageData::SaveUserIcon(const SavePicture& texture) {
    SaveTo(UserIconPath(), texture, Config::SaveIconFormat);
}

// Compares stored values, not object identity, and does not look at the files: two separate
// objects for one page count as the same record.
bool BlankPageData::SameRecord(const BlankPageData& o) const {
    return ID == o.ID && userSavePersistentPath == o.userSavePersistentPath && SizePage == o.SizePage &&
           SizeIcon == o.SizeIcon;
}

// Linear search that passes over null entries; an empty list gives false.
bool BlankPageRootData::IsPageExist(int32_t ID) const {
    for (const auto& page : BlankPageDatas)
        if (page && page->ID == ID) return true;
    return false;
}

namespace PageIndexJson {

namespace {
using ordered_json = nlohmann::ordered_json;

// ordered_json keeps keys in the order they are inserted, where plain json would sort them and put
// Height before Width.
ordered_json SizeJson(const Size& s) {
    ordered_json j = ordered_json::object();
    j["Width"] = s.Width;
    j["Height"] = s.Height;
    return j;
}

// Writes `out` only on success; on failure `out` keeps its value and `error` names the key. A
// number written as 5.0 is a float in JSON terms and is refused too.
bool ReadInt32(const nlohmann::json& obj, const char* key, int32_t& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) {
        error = fmt::format("\"{}\" is missing or not an integer", key);
        return false;
    }
    // The parser stores non-negative integers as unsigned, so those are compared as uint64 first.
    // Read as int64, 18446744073709551615 would turn into -1 and pass for a valid value; here it
    // exceeds 2147483647 and is refused.
    if (it->is_number_unsigned() ? it->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                 : (it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                    it->get<int64_t>() > std::numeric_limits<int32_t>::max())) {
        error = fmt::format("\"{}\" is out of range", key);
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool ReadSize(const nlohmann::json& obj, const char* key, Size& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_object()) {
        error = fmt::format("\"{}\" is missing or not an object", key);
        return false;
    }
    // Width is read before Height, so `out` may be half filled when this fails; Parse then drops
    // the whole page.
    if (!ReadInt32(*it, "Width", out.Width, error) || !ReadInt32(*it, "Height", out.Height, error)) {
        // Puts the outer key in front of the inner message, giving for example "SizePage": "Width"
        // is out of range.
        error = fmt::format("\"{}\": {}", key, error);
        return false;
    }
    return true;
}
}  // namespace

std::string Write(const BlankPageRootData& root) {
    ordered_json pages = ordered_json::array();
    for (const auto& page : root.BlankPageDatas) {
        // Null entries are left out, so the written array can be shorter than the list.
        if (!page) continue;
        ordered_json j = ordered_json::object();
        j["ID"] = page->ID;
        j["userSavePersistentPath"] = page->userSavePersistentPath;
        j["SizePage"] = SizeJson(page->SizePage);
        j["SizeIcon"] = SizeJson(page->SizeIcon);
        pages.push_back(std::move(j));
    }
    ordered_json doc = ordered_json::object();
    doc["BlankPageDatas"] = std::move(pages);
    // Invalid UTF-8 in a path (read from an old file) is replaced, never thrown.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// All or nothing: one malformed record makes the whole parse fail, while a repeated ID only costs
// that record.
std::optional<BlankPageRootData> Parse(const std::string& text, std::string* errorOut) {
    std::string error;
    auto fail = [&](std::string why) -> std::optional<BlankPageRootData> {
        if (errorOut) *errorOut = std::move(why);
        return std::nullopt;
    };
    // The false turns exceptions off: bad text comes back as a discarded value, which the next
    // line tests.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    auto list = doc.find("BlankPageDatas");
    if (list == doc.end() || !list->is_array()) return fail("\"BlankPageDatas\" is missing or not an array");

    BlankPageRootData root;
    root.BlankPageDatas.reserve(list->size());
    // IDs kept so far. The check against it comes after all four keys were read, so a malformed
    // repeat still fails the parse.
    std::unordered_set<int32_t> seen;
    size_t index = 0;
    for (const auto& item : *list) {
        auto page = std::make_shared<BlankPageData>();
        // For an item that is not an object, end() merely fills the variable; the branch below
        // reports the item before `path` is looked at.
        auto path = item.is_object() ? item.find("userSavePersistentPath") : item.end();
        if (!item.is_object()) {
            error = "not an object";
        } else if (ReadInt32(item, "ID", page->ID, error)) {
            if (path == item.end() || !path->is_string()) {
                error = "\"userSavePersistentPath\" is missing or not a string";
            } else {
                page->userSavePersistentPath = path->get<std::string>();
                if (ReadSize(item, "SizePage", page->SizePage, error) &&
                    ReadSize(item, "SizeIcon", page->SizeIcon, error)) {
                    // Two tiles of one ID would edit the same files: the first record stands.
                    if (!seen.insert(page->ID).second)
                        Log::Warningf("Page index: record {} repeats page ID {} ({}); kept the first one", index,
                                      page->ID, page->userSavePersistentPath);
                    else
                        root.BlankPageDatas.push_back(std::move(page));
                    // Counts repeated records as well, so the index in messages is the zero-based
                    // position in the JSON array, not in the resulting list.
                    ++index;
                    continue;
                }
            }
        }
        // Reached only when a check above has set `error`, since a good or repeated record
        // continues the loop. A third record without an ID reads: page record 2: "ID" is missing
        // or not an integer.
        return fail(fmt::format("page record {}: {}", index, error));
    }
    return root;
}

}  // namespace PageIndexJson
}  // namespace kivvo
