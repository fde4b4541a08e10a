// Brushes as data: each brush is a JSON file under assets/brushes/ naming its
// filter nodes (type, settings, next node), its start node, its materials and
// the pictures they use. A brush is loaded once and shared by every line.
//
//   { "name": "Standard", "BaseSize": [40, 40], "MinSize": [1, 1],
//     "textures":  { "tip": "tips/soft_round.png" },
//     "materials": { "normal": { "blend": "Alpha", "_MainTex": "tip" },
//                    "region": { "blend": "Alpha", "_MainTex": "tip", "_RegionTex": null } },
//     "StartFilter": "status",
//     "nodes": { "status": { "type": "SetLastBasePointStatus", "NextFilter": "line" }, ... } }
//
// A material property is declared by its key; a texture value is a name from
// "textures", a path under assets/brushes/, or {"texture", "scale", "offset"}.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "painting/brush/Brush.h"
#include "painting/raster/Material.h"

namespace kivvo {

class IFilter;
enum class PointStatus : int32_t;

// What a filter node sees while its settings are read.
class BrushLoadContext {
public:
    BrushLoadContext(Brush& brush, std::filesystem::path folder) : m_Brush(brush), m_Folder(std::move(folder)) {}

    // A node of this brush by name; null with an error when unknown. Null json gives null quietly.
    IFilter* Node(const nlohmann::json& ref, const char* setting);
    // A material of this brush by name; null with an error when unknown.
    Material* MaterialRef(const nlohmann::json& ref, const char* setting);
    // A picture by texture name or path under the brush folder; none with an error when unreadable.
    RasterTexture TextureRef(const nlohmann::json& ref, const char* setting);

    // Typed reads with defaults; a value of the wrong type is an error.
    bool Read(const nlohmann::json& s, const char* key, float& out);
    bool Read(const nlohmann::json& s, const char* key, int32_t& out);
    bool Read(const nlohmann::json& s, const char* key, bool& out);
    bool Read(const nlohmann::json& s, const char* key, Vec2& out);
    bool Read(const nlohmann::json& s, const char* key, PointStatus& out);
    bool Read(const nlohmann::json& s, const char* key, struct SpacingProperty& out);
    // One of `names` (stored as its index), or its index as a number.
    bool ReadEnum(const nlohmann::json& s, const char* key, const std::vector<std::string_view>& names, int32_t& out);

    void Error(const std::string& message);
    bool ok() const { return m_Ok; }
    Brush& brush() { return m_Brush; }
    const std::string& currentNode() const { return m_CurrentNode; }
    void SetCurrentNode(std::string n) { m_CurrentNode = std::move(n); }

private:
    friend class BrushLibrary;
    Brush& m_Brush;
    std::filesystem::path m_Folder;
    std::map<std::string, IFilter*> m_Nodes;
    std::map<std::string, RasterTexture> m_Textures;
    std::string m_CurrentNode;
    bool m_Ok = true;
};

class BrushLibrary {
public:
    // The brush of assets/brushes/<name>.json, loaded on first use; null (with
    // a log line) when the file is missing or invalid.
    static std::shared_ptr<Brush> Get(const std::string& name);
    // Builds a brush from JSON; pictures are looked up under `folder`. Null,
    // with a log line, for any malformed content.
    static std::shared_ptr<Brush> LoadFromJson(const nlohmann::json& doc, const std::filesystem::path& folder,
                                               const std::string& what);
    static std::shared_ptr<Brush> LoadFromText(std::string_view text, const std::filesystem::path& folder,
                                               const std::string& what);
    // Names of the brush files shipped in assets/brushes/.
    static std::vector<std::string> Available();
    // A PNG picture, decoded once per path and shared; none (logged) when unreadable.
    static RasterTexture LoadTexture(const std::filesystem::path& path);
    // The name `brush` was loaded under by Get; empty for a brush made otherwise.
    static std::string NameOf(const Brush* brush);
    // A loaded picture's path relative to the assets folder; empty when the
    // picture was not loaded by LoadTexture from under that folder.
    static std::string TextureName(const RasterTexture& texture);
    // The picture of a TextureName answer; none (logged) when unsafe or unreadable.
    static RasterTexture TextureByName(const std::string& name);
    // Forgets loaded brushes and pictures (tests).
    static void Clear();

private:
    static std::shared_ptr<Brush> Build(const nlohmann::json& doc, const std::filesystem::path& folder,
                                        const std::string& what);
};

}  // namespace kivvo
