// Loading brushes from their JSON files.
#include "painting/brush/BrushLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/storage/Paths.h"
#include "painting/brush/Point.h"
#include "painting/filters/FilterRegistry.h"
#include "painting/filters/IFilter.h"

namespace kivvo {

using nlohmann::json;

// ------------------------------------------------------------ BrushLoadContext

void BrushLoadContext::Error(const std::string& message) {
    // Nothing sets m_Ok back to true, so a single error is enough for Build to refuse the brush.
    // Loading goes on after it, which lets one attempt log several faults.
    m_Ok = false;
    Log::Errorf("brush '{}'{}: {}", m_Brush.name, m_CurrentNode.empty() ? "" : ", node '" + m_CurrentNode + "'",
                message);
}

// A null ref gives null with no error, which is how a chain ends. The lookup sees the nodes
// registered so far, so Build registers all of them before it configures the first.
IFilter* BrushLoadContext::Node(const json& ref, const char* setting) {
    if (ref.is_null()) return nullptr;
    if (!ref.is_string()) {
        Error(std::string(setting) + " must name a node");
        return nullptr;
    }
    auto it = m_Nodes.find(ref.get<std::string>());
    if (it == m_Nodes.end()) {
        Error(std::string(setting) + " names an unknown node '" + ref.get<std::string>() + "'");
        return nullptr;
    }
    return it->second;
}

// The pointer stays owned by the brush's Materials map. Build fills that map before any node is
// configured, so a filter can resolve its materials while it reads its settings.
Material* BrushLoadContext::MaterialRef(const json& ref, const char* setting) {
    if (ref.is_null()) return nullptr;
    if (ref.is_string()) {
        auto it = m_Brush.Materials.find(ref.get<std::string>());
        if (it != m_Brush.Materials.end()) return it->second.get();
    }
    Error(std::string(setting) + " names an unknown material " + ref.dump());
    return nullptr;
}

// A name declared under "textures" wins over a file of the same name. Only when no such name
// exists is the string taken as a path under the brush folder.
RasterTexture BrushLoadContext::TextureRef(const json& ref, const char* setting) {
    if (!ref.is_string()) {
        Error(std::string(setting) + " must name a texture");
        return {};
    }
    const std::string name = ref.get<std::string>();
    if (auto it = m_Textures.find(name); it != m_Textures.end()) return it->second;
    if (!Paths::IsSafeRelative(name)) {
        Error(std::string(setting) + ": texture path '" + name + "' leaves the brush folder");
        return {};
    }
    RasterTexture t = BrushLibrary::LoadTexture(m_Folder / name);
    if (!t) Error(std::string(setting) + ": cannot read texture '" + name + "'");
    return t;
}

// A missing key returns false quietly and a wrong type returns false with an error. In both cases
// out is untouched, so the value the caller put there beforehand serves as the default.
bool BrushLoadContext::Read(const json& s, const char* key, float& out) {
    if (!s.is_object() || !s.contains(key)) return false;
    const json& v = s[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        Error(std::string(key) + " must be a finite number");
        return false;
    }
    out = v.get<float>();
    return true;
}

bool BrushLoadContext::Read(const json& s, const char* key, int32_t& out) {
    if (!s.is_object() || !s.contains(key)) return false;
    // A number written with a fraction part, such as 3.0, is parsed as floating point and is
    // refused here.
    if (!s[key].is_number_integer()) {
        Error(std::string(key) + " must be an integer");
        return false;
    }
    out = s[key].get<int32_t>();
    return true;
}

bool BrushLoadContext::Read(const json& s, const char* key, bool& out) {
    if (!s.is_object() || !s.contains(key)) return false;
    if (!s[key].is_boolean()) {
        Error(std::string(key) + " must be true or false");
        return false;
    }
    out = s[key].get<bool>();
    return true;
}

bool BrushLoadContext::Read(const json& s, const char* key, Vec2& out) {
    if (!s.is_object() || !s.contains(key)) return false;
    const json& v = s[key];
    // Both components are checked before out is written, so a pair with one bad half does not
    // change the other.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>())) {
        Error(std::string(key) + " must be [x, y]");
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

bool BrushLoadContext::Read(const json& s, const char* key, PointStatus& out) {
    int32_t v = static_cast<int32_t>(out);
    // The two lists run in parallel: "ReadyToApply" is found at index 3 and becomes values[3],
    // which is 8. A new status name needs its number at the same place in the second list.
    static const std::vector<std::string_view> names = {"NotSet", "PositionSet", "Temporary", "ReadyToApply",
                                                       "CopiedToCanvas"};
    static const int32_t values[] = {0, 2, 4, 8, 16};
    if (!s.is_object() || !s.contains(key)) return false;
    if (s[key].is_string()) {
        int32_t index = -1;
        if (!ReadEnum(s, key, names, index)) return false;
        out = static_cast<PointStatus>(values[index]);
        return true;
    }
    // A number is the status value itself, not an index into the names: 8 means ReadyToApply here,
    // while 3 would be stored as 3.
    if (!Read(s, key, v)) return false;
    out = static_cast<PointStatus>(v);
    return true;
}

bool BrushLoadContext::Read(const json& s, const char* key, SpacingProperty& out) {
    if (!s.is_object() || !s.contains(key)) return false;
    const json& v = s[key];
    // A bare number replaces Value alone and keeps the PropertyType that out came with.
    if (v.is_number()) return Read(s, key, out.Value);
    if (!v.is_object()) {
        Error(std::string(key) + " must be a number or {PropertyType, Value}");
        return false;
    }
    int32_t type = static_cast<int32_t>(out.PropertyType);
    // The results of the two inner reads are not passed on. A bad field has already marked the
    // whole load as failed, so returning true only says that the key was there as an object.
    ReadEnum(v, "PropertyType", {"Fixed", "Adjustable"}, type);
    out.PropertyType = type == 1 ? BrushPropertyType::Adjustable : BrushPropertyType::Fixed;
    Read(v, "Value", out.Value);
    return true;
}

// A name and its index are interchangeable: with Alpha, Additive, Erase both "Erase" and 2 store
// 2. An index such as -1 or 3, an unknown name or any other type falls through to the shared error
// and leaves out unchanged.
bool BrushLoadContext::ReadEnum(const json& s, const char* key, const std::vector<std::string_view>& names,
                                int32_t& out) {
    if (!s.is_object() || !s.contains(key)) return false;
    const json& v = s[key];
    if (v.is_number_integer()) {
        int32_t i = v.get<int32_t>();
        if (i >= 0 && i < static_cast<int32_t>(names.size())) {
            out = i;
            return true;
        }
    } else if (v.is_string()) {
        auto it = std::find(names.begin(), names.end(), v.get<std::string>());
        if (it != names.end()) {
            out = static_cast<int32_t>(it - names.begin());
            return true;
        }
    }
    Error(std::string(key) + " has an unknown value " + v.dump());
    return false;
}

// ------------------------------------------------------------ BrushLibrary

namespace {

// Brushes are keyed by the name given to Get, pictures by their normalized path. Both maps hold
// shared ownership, so an entry lives at least until Clear.
struct LibraryState {
    std::map<std::string, std::shared_ptr<Brush>> brushes;
    std::map<std::string, RasterTexture> textures;
};
LibraryState& L() {
    // Built on the first call, so the maps exist even when another static object's constructor
    // asks for a brush.
    static LibraryState s;
    return s;
}

// These are the edges the cycle check in Build follows. A filter type that keeps its successors in
// other fields must be added here, or a loop through it goes unnoticed. The list may contain null
// where a chain ends.
std::vector<IFilter*> Successors(IFilter* f) {
    if (auto* w = dynamic_cast<FilterWithNextNode*>(f)) return {w->NextFilter};
    if (auto* b = dynamic_cast<IsDefaultColorOpaque*>(f)) return {b->Yes, b->No};
    return {};
}

bool ReadMaterial(const std::string& name, const json& entry, BrushLoadContext& load, Material& m) {
    if (!entry.is_object()) {
        load.Error("material '" + name + "' must be an object");
        return false;
    }
    int32_t blend = 0;
    load.ReadEnum(entry, "blend", {"Alpha", "Additive", "Erase"}, blend);
    m.SetBlend(static_cast<BlendMode>(blend));
    m.SetName(name);
    for (const auto& [key, value] : entry.items()) {
        // Keys without a leading underscore are passed over in silence, while an underscore key
        // that is not a known property is an error.
        if (key == "blend" || key.empty() || key[0] != '_') continue;
        ShaderProperty p;
        if (!ShaderPropertyFromName(key, p)) {
            load.Error("material '" + name + "' has an unknown property " + key);
            continue;
        }
        // The property is declared before its value is examined, so "_RegionTex": null still
        // declares it and leaves the picture to be set later.
        m.AddProperty(p);
        if (p == ShaderProperty::OriginX || p == ShaderProperty::OriginY) {
            if (value.is_number()) m.SetFloat(key, value.get<float>());
            continue;
        }
        if (value.is_null()) continue;
        json texRef = value;
        // In the object form scale and offset are applied even when "texture" is absent or null.
        // Each setter runs only after its own successful read, so sharing v cannot carry the scale
        // into the offset.
        if (value.is_object()) {
            texRef = value.value("texture", json());
            Vec2 v;
            if (load.Read(value, "scale", v)) m.SetTextureScale(key, v);
            if (load.Read(value, "offset", v)) m.SetTextureOffset(key, v);
            if (texRef.is_null()) continue;
        }
        m.SetTexture(key, load.TextureRef(texRef, key.c_str()));
    }
    // This answers for the whole load, not just this material: an earlier error elsewhere also
    // gives false. Build ignores the result and tests the same flag at its end.
    return load.ok();
}

}  // namespace

std::shared_ptr<Brush> BrushLibrary::LoadFromJson(const json& doc, const std::filesystem::path& folder,
                                                  const std::string& what) {
    // The reads check their types; this is the net under any that does not,
    // so that a damaged file gives no brush instead of ending the game.
    try {
        return Build(doc, folder, what);
    } catch (const std::exception& e) {
        Log::Errorf("brush '{}' refused: {}", what, e.what());
        return nullptr;
    }
}

// Textures, materials and nodes are read in this order because each section may refer to the ones
// before it. Apart from a document that is not an object, errors do not stop the work; they are
// collected and decided on at the end.
std::shared_ptr<Brush> BrushLibrary::Build(const json& doc, const std::filesystem::path& folder,
                                           const std::string& what) {
    auto brush = std::make_shared<Brush>();
    // The caller's name stands in until the file's own "name" is read, so early errors can still
    // say which brush they concern.
    brush->name = what;
    BrushLoadContext load(*brush, folder);
    if (!doc.is_object()) {
        load.Error("the brush file must hold a JSON object");
        return nullptr;
    }
    if (doc.contains("name") && doc["name"].is_string()) brush->name = doc["name"].get<std::string>();
    load.Read(doc, "MinSize", brush->MinSize);
    load.Read(doc, "BaseSize", brush->BaseSize);
    // A negative minimum is raised to zero, but a base size such as [40, 0] refuses the brush.
    brush->MinSize = {std::max(0.0f, brush->MinSize.x), std::max(0.0f, brush->MinSize.y)};
    if (!(brush->BaseSize.x > 0 && brush->BaseSize.y > 0)) load.Error("BaseSize must be positive");

    if (doc.contains("textures")) {
        if (!doc["textures"].is_object()) load.Error("textures must be an object");
        else
            for (const auto& [name, path] : doc["textures"].items()) {
                RasterTexture t = load.TextureRef(path, name.c_str());
                if (t) load.m_Textures[name] = t;
            }
    }
    if (doc.contains("materials")) {
        if (!doc["materials"].is_object()) load.Error("materials must be an object");
        else
            for (const auto& [name, entry] : doc["materials"].items()) {
                auto m = std::make_unique<Material>(name, BlendMode::Alpha, 0);
                // The material is stored even when reading it failed. The brush is refused anyway,
                // and nodes naming the material do not add misleading "unknown material" errors.
                ReadMaterial(name, entry, load, *m);
                brush->Materials[name] = std::move(m);
            }
    }
    const json nodes = doc.value("nodes", json::object());
    if (!nodes.is_object() || nodes.empty()) load.Error("nodes must be an object of filter nodes");
    else {
        // First pass: create and register every node without reading its settings. Configuring
        // right away would fail for a node whose NextFilter comes later in the iteration.
        for (const auto& [name, entry] : nodes.items()) {
            load.SetCurrentNode(name);
            const json* typeValue = entry.is_object() && entry.contains("type") ? &entry["type"] : nullptr;
            if (typeValue && !typeValue->is_string()) {
                load.Error("type must name a filter, not " + typeValue->dump());
                continue;
            }
            const std::string type = typeValue ? typeValue->get<std::string>() : std::string();
            std::unique_ptr<IFilter> f = FilterRegistry::Create(type);
            if (!f) {
                load.Error("unknown filter type '" + type + "'");
                continue;
            }
            f->nodeName = name;
            f->typeName = type;
            // The map keeps a plain pointer, taken before the move. Moving the unique_ptr into
            // Filters hands over ownership but leaves the filter at the same address, so the
            // pointer stays good.
            load.m_Nodes[name] = f.get();
            brush->Filters.push_back(std::move(f));
        }
        for (auto& f : brush->Filters) {
            load.SetCurrentNode(f->nodeName);
            // The lookup on the const object needs an existing key; it has one because nodeName
            // was taken from this same object in the first pass.
            f->Configure(nodes[f->nodeName], load);
        }
        // Cleared so that errors from here on are not blamed on the node configured last.
        load.SetCurrentNode({});
    }
    brush->StartFilter = load.Node(doc.value("StartFilter", json()), "StartFilter");
    // Reported only when nothing else has failed: an unknown name was already logged by Node, and
    // a start node that could not be created has its own error.
    if (!brush->StartFilter && load.ok()) load.Error("StartFilter must name a node");

    // A chain that loops back on itself would never end: refuse it.
    std::set<IFilter*> done, onPath;
    // Depth-first walk: onPath holds the nodes between the starting one and f, done those whose
    // successors are all checked. With a -> b -> a the second a is still on the path, so the
    // answer is false. Two branches that join at c are fine, because c is already done when the
    // second one arrives.
    std::function<bool(IFilter*)> acyclic = [&](IFilter* f) {
        if (!f || done.count(f)) return true;
        if (onPath.count(f)) return false;
        onPath.insert(f);
        for (IFilter* next : Successors(f))
            if (!acyclic(next)) return false;
        onPath.erase(f);
        done.insert(f);
        return true;
    };
    // Every node is tried as a start, so a loop that StartFilter cannot reach is refused too.
    for (auto& f : brush->Filters)
        if (!acyclic(f.get())) {
            load.Error("the filter graph has a cycle through node '" + f->nodeName + "'");
            break;
        }
    if (!load.ok()) {
        Log::Errorf("brush '{}' refused", what);
        return nullptr;
    }
    return brush;
}

std::shared_ptr<Brush> BrushLibrary::LoadFromText(std::string_view text, const std::filesystem::path& folder,
                                                  const std::string& what) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        Log::Errorf("brush '{}': not valid JSON", what);
        return nullptr;
    }
    return LoadFromJson(doc, folder, what);
}

// Only successful loads are cached. After a failure the next call reads the file again, so a
// repaired file is picked up without a restart.
std::shared_ptr<Brush> BrushLibrary::Get(const std::string& name) {
    auto& brushes = L().brushes;
    if (auto it = brushes.find(name); it != brushes.end()) return it->second;
    // A slash is refused as well, so "sub/ink" is no brush name even if such a file exists.
    if (!Paths::IsSafeRelative(name + ".json") || name.find('/') != std::string::npos) {
        Log::Errorf("brush name '{}' refused: it must be a plain file name", name);
        return nullptr;
    }
    const std::filesystem::path folder = Paths::Asset("brushes");
    std::ifstream in(folder / (name + ".json"), std::ios::binary);
    if (!in) {
        Log::Errorf("brush '{}': cannot read {}", name, (folder / (name + ".json")).string());
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::shared_ptr<Brush> brush = LoadFromText(text.str(), folder, name);
    // The key is the file name asked for, not the "name" inside the JSON, so an answer of NameOf
    // can be given back to Get.
    if (brush) brushes[name] = brush;
    return brush;
}

std::vector<std::string> BrushLibrary::Available() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty list. The sort below is
    // needed because directory order is unspecified.
    for (const auto& e : std::filesystem::directory_iterator(Paths::Asset("brushes"), ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

RasterTexture BrushLibrary::LoadTexture(const std::filesystem::path& path) {
    auto& textures = L().textures;
    // Normalizing makes "tips/./a.png" and "tips/a.png" share one decoded picture. It works on the
    // text of the path alone and does not follow symbolic links.
    const std::string key = path.lexically_normal().string();
    if (auto it = textures.find(key); it != textures.end()) return it->second;
    std::optional<Image> img = Png::DecodeFile(path);
    if (!img) return {};
    RasterTexture t = std::make_shared<const Image>(std::move(*img));
    textures[key] = t;
    return t;
}

std::string BrushLibrary::NameOf(const Brush* brush) {
    if (!brush) return {};
    for (const auto& [name, b] : L().brushes)
        if (b.get() == brush) return name;
    return {};
}

// Pictures are compared by identity, not by pixels. With the root "assets", the key
// "assets/brushes/tips/a.png" gives "brushes/tips/a.png", with forward slashes on every platform.
std::string BrushLibrary::TextureName(const RasterTexture& texture) {
    if (!texture) return {};
    const std::filesystem::path root = Paths::AssetsFolder().lexically_normal();
    for (const auto& [key, t] : L().textures) {
        if (t != texture) continue;
        const std::filesystem::path rel = std::filesystem::path(key).lexically_relative(root);
        const std::string name = rel.generic_string();
        // A leading ".." means the picture lies outside the assets folder, so it has no name that
        // TextureByName would accept.
        if (!name.empty() && name.rfind("..", 0) != 0 && Paths::IsSafeRelative(name)) return name;
    }
    return {};
}

RasterTexture BrushLibrary::TextureByName(const std::string& name) {
    if (name.empty() || !Paths::IsSafeRelative(name)) {
        Log::Errorf("texture name '{}' refused: it must be a path inside the assets folder", name);
        return {};
    }
    // The name starts at the assets folder, unlike a path in a brush file, which starts at the
    // brush folder: "brushes/tips/a.png" here is "tips/a.png" there.
    RasterTexture t = LoadTexture(Paths::Asset(name));
    if (!t) Log::Errorf("texture '{}' cannot be read", name);
    return t;
}

// Only the library's own references go. A brush still held by a line stays alive, but NameOf no
// longer finds it.
void BrushLibrary::Clear() {
    L().brushes.clear();
    L().textures.clear();
}

}  // namespace kivvo
