// Collecting the galleries' pictures and reading the frame looks.
#include "gallery/GalleryPictures.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "core/PageIndexFile.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "painting/page/PageConfig.h"
#include "painting/page/PagePath.h"

namespace kivvo::GalleryPictures {
namespace fs = std::filesystem;

namespace {

// Turns files on disk into the lists the galleries hang. Frame looks and colouring pages come from
// asset tables in JSON, and drawings from the page index files. The loaders share no state. A file
// that cannot be read or has the wrong shape is logged and gives an empty list, while an unusable
// entry is skipped and the rest still load. The page list must be read first, because its result
// is what the later collecting step takes in and checks for icons on disk.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

// Tries the three page classes in turn and gives null for a null page or another class, so callers
// must test the result. The pointer leads into the page's own configuration and must not outlive
// the page.
const PageConfigPathInfo* PathInfoOf(IPageConfig* page) {
    if (auto* so = dynamic_cast<FullPageConfigSO*>(page)) return &so->FullPageConfig().pathInfo();
    if (auto* so = dynamic_cast<PageConfigSO*>(page)) return &so->PageConfig().pathInfo();
    if (auto* c = dynamic_cast<PageConfig*>(page)) return &c->pathInfo();
    return nullptr;
}

}  // namespace

std::vector<FrameImageData> LoadFrameLooks(const std::string& table) {
    std::vector<FrameImageData> looks;
    std::string text;
    if (!ReadFile(Paths::Asset(table), text)) {
        Log::Errorf("Gallery: cannot read the frame looks {}", table);
        return looks;
    }
    // With exceptions off, broken JSON gives a discarded value. That is not an object, so it ends
    // in the same error branch as a table of the wrong shape.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("m_FrameDatas") || !doc["m_FrameDatas"].is_array()) {
        Log::Errorf("Gallery: {} holds no m_FrameDatas list", table);
        return looks;
    }
    for (const auto& entry : doc["m_FrameDatas"]) {
        // The object test has to come first, since value() throws on anything else. A missing
        // FrameSprite reads as null and drops the entry.
        if (!entry.is_object() || !entry.value("FrameSprite", nlohmann::json()).is_string()) continue;
        FrameImageData look;
        const std::string sprite = entry["FrameSprite"].get<std::string>();
        look.FrameSprite = Sprite::Whole(Texture::LoadAsset(sprite));
        if (!look.FrameSprite.IsValid()) {
            Log::Warningf("Gallery: frame picture {} is missing; look skipped", sprite);
            continue;
        }
        if (entry.contains("RotationZ") && entry["RotationZ"].is_number()) look.RotationZ = entry["RotationZ"].get<float>();
        if (entry.contains("Window") && entry["Window"].is_object()) {
            const auto& w = entry["Window"];
            // Falls back field by field: a Window holding just x = 80 becomes 80, 96, 360, 254.
            // The defaults repeat those of FrameImageData and should be changed together with
            // them.
            auto num = [&](const char* k, float d) { return w.contains(k) && w[k].is_number() ? w[k].get<float>() : d; };
            look.Window = {num("x", 60), num("y", 96), num("w", 360), num("h", 254)};
        }
        looks.push_back(std::move(look));
    }
    return looks;
}

std::vector<std::shared_ptr<IPageConfig>> ColoringPageList(const std::string& table) {
    std::vector<std::shared_ptr<IPageConfig>> pages;
    std::string text;
    if (!ReadFile(Paths::Asset(table), text)) {
        Log::Errorf("Gallery: cannot read the colouring page list {}", table);
        return pages;
    }
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("m_ColoringPages") || !doc["m_ColoringPages"].is_array()) {
        Log::Errorf("Gallery: {} holds no m_ColoringPages list", table);
        return pages;
    }
    for (const auto& entry : doc["m_ColoringPages"]) {
        // An entry that is no object, or lacks the key, becomes a null value here, so the one test
        // below skips both.
        const auto so = entry.is_object() ? entry.value("pageScriptableObject", nlohmann::json()) : nlohmann::json();
        if (!so.is_object() || !so.value("streamingAssetPath", nlohmann::json()).is_string()) continue;
        const std::string path = so["streamingAssetPath"].get<std::string>();
        const int32_t version = so.value("version", nlohmann::json(0)).is_number_integer() ? so["version"].get<int32_t>() : 0;
        if (so.value("type", "") == "FullPageConfigSO") pages.push_back(std::make_shared<FullPageConfigSO>(path, version));
        else pages.push_back(std::make_shared<PageConfigSO>(path, version));
    }
    return pages;
}

std::vector<BoardImageData> LoadBlankPages(const PageIndexKind& kind, ::kivvo::DrawingType type) {
    std::vector<BoardImageData> out;
    const PageIndexFile index(kind);
    std::string text;
    if (!ReadFile(index.Path(), text)) {
        Log::Errorf("Gallery: cannot read the page index {}", index.Path().string());
        text.clear();
    }
    // Reached with empty text after a failed read, and also for an index that is readable but
    // empty. The latter gives no pictures and no error line.
    if (text.empty()) return out;
    std::string error;
    auto root = PageIndexJson::Parse(text, &error);
    if (!root) {
        Log::Errorf("Gallery: page index {} cannot be read: {}", index.Path().string(), error);
        return out;
    }
    for (const auto& page : root->BlankPageDatas) {
        if (!page) continue;
        const PersistentPath icon = page->UserIconPath();
        if (!icon.IsSafe() || !IsFile(icon.FullPath())) continue;  // no saved icon: not hung
        BoardImageData d;
        d.BlankPage = page;
        // Both fields share ownership of one record, so a change made through one is seen through
        // the other.
        d.Page = page;
        d.IconPath = icon.FullPath();
        d.SourcePath = d.IconPath;
        // Set for free and neon drawings alike; colouring pages get false.
        d.ShouldDelete = true;
        d.DrawingType = type;
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<BoardImageData> LoadColoringImage(const std::vector<std::shared_ptr<IPageConfig>>& pages) {
    std::vector<BoardImageData> out;
    for (const auto& page : pages) {
        const PageConfigPathInfo* info = PathInfoOf(page.get());
        // Also drops null pages, for which PathInfoOf finds nothing.
        if (!info || !info->IsSafe()) continue;
        BoardImageData d;
        d.IconPath = info->UserIconPath().FullPath();
        // The saved icon wins over the default from the assets. A page with neither file is left
        // out, so the result can be shorter than the page list.
        if (IsFile(d.IconPath)) d.SourcePath = d.IconPath;
        else if (const fs::path def = Paths::Asset(info->OriginalIconPath().LocalPath()); IsFile(def))
            d.SourcePath = def;
        else continue;
        d.ShouldDelete = false;
        d.DrawingType = ::kivvo::DrawingType::ColoringImage;
        d.Page = page;
        out.push_back(std::move(d));
    }
    return out;
}

// With two free drawings, one neon drawing and three colouring pages, the free ones take positions
// 0 and 1, the neon one 2 and the colouring pages 3 to 5.
std::vector<BoardImageData> CollectAll(const std::vector<std::shared_ptr<IPageConfig>>& coloringPages) {
    std::vector<BoardImageData> all = LoadBlankPages(PageIndexFile::BlankPages(), ::kivvo::DrawingType::NormalColor);
    for (auto& d : LoadBlankPages(PageIndexFile::NeonPages(), ::kivvo::DrawingType::NeonColor)) all.push_back(std::move(d));
    for (auto& d : LoadColoringImage(coloringPages)) all.push_back(std::move(d));
    return all;
}

}  // namespace kivvo::GalleryPictures
