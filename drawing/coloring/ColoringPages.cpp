/*
 * Turns the JSON page table into page entries and loads the rainbow pictures that belong to them.
 * Load reports and skips a bad entry without giving up the rest; an unreadable or malformed table
 * gives an empty list. RainbowImages works on the entries Load returned and ties each texture to
 * its page by ID.
 */
#include "drawing/coloring/ColoringPages.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/log/Log.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/page/PageConfig.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"

namespace kivvo::ColoringPages {

std::vector<ColoringPageEntry> Load(const std::string& table) {
    std::vector<ColoringPageEntry> pages;
    std::string text;
    if (!ReadFile(Paths::Asset(table), text)) {
        Log::Errorf("Colouring: cannot read the page list {}", table);
        return pages;
    }
    // Parsing with exceptions off yields a discarded value for broken text, which is no object and
    // so ends in the error below.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("m_ColoringPages") || !doc["m_ColoringPages"].is_array()) {
        Log::Errorf("Colouring: {} holds no m_ColoringPages list", table);
        return pages;
    }
    std::set<int32_t> seen;
    for (const auto& entry : doc["m_ColoringPages"]) {
        // The null default makes a missing ID fail the integer test just like one of the wrong
        // type.
        if (!entry.is_object() || !entry.value("ID", nlohmann::json()).is_number_integer()) {
            Log::Errorf("Colouring: a page of {} has no ID; left out", table);
            continue;
        }
        ColoringPageEntry page;
        page.ID = entry["ID"].get<int32_t>();
        const auto so = entry.value("pageScriptableObject", nlohmann::json());
        // The ID is recorded before the page asset is checked, so an entry with ID 3 and no path
        // still uses up 3, and a later entry with ID 3 is left out too.
        if (page.ID <= 0 || !seen.insert(page.ID).second || !so.is_object() ||
            !so.value("streamingAssetPath", nlohmann::json()).is_string()) {
            Log::Errorf("Colouring: page {} of {} has a repeated or bad ID or no page; left out", page.ID, table);
            continue;
        }
        const std::string path = so["streamingAssetPath"].get<std::string>();
        // A missing or non-integer version counts as 0.
        const int32_t version = so.value("version", nlohmann::json(0)).is_number_integer() ? so["version"].get<int32_t>() : 0;
        if (so.value("type", "") == "FullPageConfigSO") page.Page = std::make_shared<FullPageConfigSO>(path, version);
        else page.Page = std::make_shared<PageConfigSO>(path, version);
        page.Name = entry.value("Name", nlohmann::json()).is_string() ? entry["Name"].get<std::string>() : path;
        if (entry.value("RainbowImage", nlohmann::json()).is_string()) page.RainbowImage = entry["RainbowImage"].get<std::string>();
        pages.push_back(std::move(page));
    }
    return pages;
}

// The result can be shorter than pages, so match its items by ID and not by position.
std::vector<ColoringImageData> RainbowImages(const std::vector<ColoringPageEntry>& pages) {
    std::vector<ColoringImageData> out;
    for (const ColoringPageEntry& p : pages) {
        if (p.RainbowImage.empty()) continue;
        RasterTexture t = BrushLibrary::LoadTexture(Paths::Asset(p.RainbowImage));
        if (!t) continue;
        out.push_back({p.ID, std::move(t)});
    }
    return out;
}

}  // namespace kivvo::ColoringPages
