// Skeleton files: reading our JSON format, skins, sampling and applying animations.
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/storage/Paths.h"

namespace kivvo {

using nlohmann::json;

// --- skins ---------------------------------------------------------------------

void Skin::SetAttachment(int slot, const std::string& name, std::shared_ptr<const RegionAttachment> attachment) {
    // The key pairs slot index and name, so one name can mean different pictures on different
    // slots; setting the same pair again replaces the entry.
    m_Attachments[{slot, name}] = std::move(attachment);
}

// The pointer is borrowed: it stays valid only while some skin or other owner still holds the
// attachment.
const RegionAttachment* Skin::GetAttachment(int slot, const std::string& name) const {
    auto it = m_Attachments.find({slot, name});
    return it == m_Attachments.end() ? nullptr : it->second.get();
}

void Skin::AddSkin(const Skin& other) {
    // Copies the shared pointers, not the attachments, so both skins refer to the same objects. On
    // an equal slot and name the other skin wins.
    for (const auto& [key, attachment] : other.m_Attachments) m_Attachments[key] = attachment;
}

// --- sampling --------------------------------------------------------------------

namespace {

// Index of the last key at or before `time`; -1 before the first key.
template <typename Key>
int KeyAt(const std::vector<Key>& keys, float time) {
    // The binary search relies on keys sorted by time. With keys at 0, 0.5 and 1, time 0.5 gives
    // index 1 and time 0.7 also gives 1; of several keys at one time, the last is chosen.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Shared by all value types: only `mix` knows how to blend. Outside the keyed range the nearest
// end value is held, and the fallback is used only when there are no keys at all.
template <typename Key, typename Value, typename Mix>
Value Sample(const std::vector<Key>& keys, float time, Value fallback, Mix mix) {
    if (keys.empty()) return fallback;
    int i = KeyAt(keys, time);
    if (i < 0) return keys.front().value;
    if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // A stepped key holds its value until the next key's time. The time comparison keeps the
    // division below from a zero or negative span.
    if (a.curve == CurveType::Stepped || b.time <= a.time) return a.value;
    // For keys at 1 s and 3 s, time 1.5 gives (1.5 - 1) / (3 - 1) = 0.25, a quarter of the way
    // from a to b.
    return mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

}  // namespace

float SampleKeys(const std::vector<FloatKey>& keys, float time, float fallback) {
    return Sample(keys, time, fallback, [](float a, float b, float t) { return Lerp(a, b, t); });
}
Vec2 SampleKeys(const std::vector<Vec2Key>& keys, float time, Vec2 fallback) {
    return Sample(keys, time, fallback, [](Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); });
}
Color SampleKeys(const std::vector<ColorKey>& keys, float time, Color fallback) {
    return Sample(keys, time, fallback, [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
}

void Animation::Apply(Skeleton& skeleton, float time) const {
    // Time past the end holds the last pose, so looping has to be worked out by the caller. A time
    // that is not finite counts as 0, since clamp would let NaN through.
    time = std::clamp(std::isfinite(time) ? time : 0.0f, 0.0f, duration);
    auto& bonesNow = skeleton.bones();
    for (const BoneTimeline& tl : bones) {
        // An index that does not fit this skeleton is skipped and the other timelines still apply.
        if (tl.bone < 0 || tl.bone >= static_cast<int>(bonesNow.size())) continue;
        Bone& bone = bonesNow[tl.bone];
        const BoneData& setup = *bone.data;
        // Keys are offsets from the set-up pose, not from the current value, so applying the same
        // time twice gives the same result: set-up 30 with key 15 gives 45 each time. A property
        // without keys keeps whatever was there before.
        if (!tl.rotate.empty()) bone.rotation = setup.rotation + SampleKeys(tl.rotate, time, 0.0f);
        if (!tl.translate.empty()) {
            Vec2 d = SampleKeys(tl.translate, time, Vec2{});
            bone.x = setup.x + d.x;
            bone.y = setup.y + d.y;
        }
        if (!tl.scale.empty()) {
            Vec2 s = SampleKeys(tl.scale, time, Vec2{1, 1});
            // Scale keys multiply the set-up scale: set-up 2 with key 1.5 gives 3.
            bone.scaleX = setup.scaleX * s.x;
            bone.scaleY = setup.scaleY * s.y;
        }
    }
    auto& slotsNow = skeleton.slots();
    for (const SlotTimeline& tl : slots) {
        if (tl.slot < 0 || tl.slot >= static_cast<int>(slotsNow.size())) continue;
        if (!tl.attachment.empty()) {
            // KeyAt answers -1 before the first key; the maximum turns that into the first key, so
            // its attachment already shows from time 0.
            int i = std::max(0, KeyAt(tl.attachment, time));
            // Going through the skeleton looks the name up in the current skin, so one animation
            // works with different skins. An empty name clears the slot.
            skeleton.SetAttachment(tl.slot, tl.attachment[i].name);
        }
        // Unlike the bone values, the keyed colour replaces the slot's set-up colour instead of
        // combining with it.
        if (!tl.color.empty()) slotsNow[tl.slot].color = SampleKeys(tl.color, time, Color::White());
    }
}

// --- reading ---------------------------------------------------------------------

struct SkeletonJsonReader {
    // Filled in step by step while reading, so after a failure it is only partly built; FromJson
    // then returns null instead of it.
    SkeletonData& out;
    std::string name;
    std::string error;

    // The first message is kept, so the most specific cause survives. The constant false lets
    // callers write `return Fail(...)`.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // A missing key, a value of another type and a result that is not finite all give the
    // fallback, so bad numbers here do not stop the load.
    static float Num(const json& j, const char* key, float fallback) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) return fallback;
        float v = it->get<float>();
        return std::isfinite(v) ? v : fallback;
    }
    // The member `key`, or an empty value (so that loops over it simply do nothing).
    static const json& Child(const json& j, const char* key) {
        // It must be static because a reference to it is returned. A null JSON value iterates as
        // an empty container, both directly and through items().
        static const json empty;
        auto it = j.find(key);
        return it == j.end() ? empty : *it;
    }
    // A missing member and one that is not a string both come back empty, so callers need a single
    // check for emptiness.
    static std::string Str(const json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // "RRGGBBAA" or "RRGGBB".
    bool ParseColor(const json& j, const char* key, Color& c) {
        auto it = j.find(key);
        // A missing colour is not an error: `c` keeps the value the caller gave it.
        if (it == j.end()) return true;
        // A member that is present but not a string becomes empty and then fails the length check
        // below.
        std::string s = it->is_string() ? it->get<std::string>() : "";
        auto hex = [&](size_t at, float& v) {
            char* end = nullptr;
            std::string part = s.substr(at, 2);
            // strtol stops at the first character that is no hex digit, so "8G" leaves `end` on
            // the G and is refused below.
            long n = std::strtol(part.c_str(), &end, 16);
            if (part.size() != 2 || *end != '\0') return false;
            // Maps 0 to 255 onto 0 to 1: "80" is 128, which gives about 0.502.
            v = static_cast<float>(n) / 255.0f;
            return true;
        };
        Color parsed;
        // The length is tested first because substr throws when it starts beyond the end. With six
        // digits, alpha keeps the value a new Color starts with.
        bool ok = (s.size() == 6 || s.size() == 8) && hex(0, parsed.r) && hex(2, parsed.g) && hex(4, parsed.b) &&
                  (s.size() == 6 || hex(6, parsed.a));
        if (!ok) return Fail("bad colour \"" + s + "\" (expected RRGGBBAA)");
        c = parsed;
        return true;
    }

    CurveType Curve(const json& key) {
        // Any other text, or none, means linear.
        return Str(key, "curve") == "stepped" ? CurveType::Stepped : CurveType::Linear;
    }

    // Keys must come in time order; answers false on a key before its predecessor.
    template <typename Key>
    bool CheckOrder(const std::vector<Key>& keys, const std::string& where) {
        // Equal times pass, which allows a sudden jump: with two keys at 1 s, sampling blends
        // towards the first one until 1 s and takes the second from then on.
        for (size_t i = 1; i < keys.size(); ++i)
            if (keys[i].time < keys[i - 1].time) return Fail("keys out of time order in " + where);
        return true;
    }

    // The sections are read in order of dependence: slots name bones, skins name slots and
    // regions, and animations name bones, slots and events. Moving a section ahead of one it
    // refers to would make its lookups fail.
    bool Read(const json& root) {
        if (!root.is_object()) return Fail("the file is not a JSON object");
        const json& head = Child(root, "skeleton");
        // The lower limit keeps zero or negative values out of the later division by this number.
        out.m_PixelsPerUnit = std::max(1e-3f, Num(head, "pixelsPerUnit", 100));
        out.m_Bounds = {Num(head, "x", 0), Num(head, "y", 0), Num(head, "width", 0), Num(head, "height", 0)};

        const json& bones = Child(root, "bones");
        if (!bones.is_array() || bones.empty()) return Fail("no bones");
        for (const json& b : bones) {
            BoneData bd;
            bd.name = Str(b, "name");
            // The index equals the position in the vector. FindBone returns it and callers use it
            // directly as a subscript, so the two must stay equal.
            bd.index = static_cast<int>(out.m_Bones.size());
            if (bd.name.empty()) return Fail("a bone has no name");
            if (out.FindBone(bd.name) >= 0) return Fail("two bones named \"" + bd.name + "\"");
            std::string parent = Str(b, "parent");
            if (!parent.empty()) {
                // Only bones already stored can be found, so a parent's index is lower than its
                // child's. That is what lets world transforms be computed in one forward pass.
                bd.parent = out.FindBone(parent);
                if (bd.parent < 0) return Fail("bone \"" + bd.name + "\" names an unknown or later parent \"" + parent + "\"");
            }
            bd.x = Num(b, "x", 0);
            bd.y = Num(b, "y", 0);
            bd.rotation = Num(b, "rotation", 0);
            bd.scaleX = Num(b, "scaleX", 1);
            bd.scaleY = Num(b, "scaleY", 1);
            out.m_Bones.push_back(bd);
        }

        for (const json& s : Child(root, "slots")) {
            SlotData sd;
            sd.name = Str(s, "name");
            sd.index = static_cast<int>(out.m_Slots.size());
            if (sd.name.empty()) return Fail("a slot has no name");
            if (out.FindSlot(sd.name) >= 0) return Fail("two slots named \"" + sd.name + "\"");
            // A slot without a bone looks up the empty name, which no stored bone has, so it fails
            // in the same way as an unknown one.
            sd.bone = out.FindBone(Str(s, "bone"));
            if (sd.bone < 0) return Fail("slot \"" + sd.name + "\" names an unknown bone");
            sd.attachmentName = Str(s, "attachment");
            if (!ParseColor(s, "color", sd.color)) return false;
            out.m_Slots.push_back(sd);
        }

        // Needed only while reading: each attachment copies its rectangle.
        std::unordered_map<std::string, Rect> regions;
        for (const auto& [rname, r] : Child(root, "regions").items()) {
            if (!r.is_array() || r.size() != 4) return Fail("region \"" + rname + "\" is not [x, y, w, h]");
            // Unlike Num, get<float> throws on a string, and FromJson turns that into a failed
            // load.
            regions[rname] = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        }

        for (const json& skinJson : Child(root, "skins")) {
            auto skin = std::make_shared<Skin>(Str(skinJson, "name"));
            if (skin->name().empty()) return Fail("a skin has no name");
            for (const auto& [slotName, entries] : Child(skinJson, "attachments").items()) {
                int slot = out.FindSlot(slotName);
                if (slot < 0) return Fail("skin \"" + skin->name() + "\" names an unknown slot \"" + slotName + "\"");
                for (const auto& [attName, a] : entries.items()) {
                    auto att = std::make_shared<RegionAttachment>();
                    att->name = attName;
                    std::string region = Str(a, "region");
                    // An attachment that names no region uses the region with its own name.
                    if (region.empty()) region = attName;
                    auto rit = regions.find(region);
                    if (rit == regions.end()) return Fail("attachment \"" + attName + "\" names an unknown region \"" + region + "\"");
                    att->region = rit->second;
                    att->x = Num(a, "x", 0);
                    att->y = Num(a, "y", 0);
                    att->rotation = Num(a, "rotation", 0);
                    att->scaleX = Num(a, "scaleX", 1);
                    att->scaleY = Num(a, "scaleY", 1);
                    // The drawn size defaults to the region's size; giving width or height
                    // stretches the picture.
                    att->width = Num(a, "width", att->region.width);
                    att->height = Num(a, "height", att->region.height);
                    if (!ParseColor(a, "color", att->color)) return false;
                    skin->SetAttachment(slot, attName, std::move(att));
                }
            }
            // This copy must come before the move below, which leaves `skin` empty.
            if (skin->name() == "default") out.m_DefaultSkin = skin;
            out.m_Skins.push_back(std::move(skin));
        }

        const json& events = Child(root, "events");
        for (const auto& [ename, e] : events.items()) {
            EventData ed;
            ed.name = ename;
            if (e.is_object()) ed.stringValue = Str(e, "string");
            out.m_Events.push_back(std::move(ed));
        }

        for (const auto& [aname, a] : Child(root, "animations").items())
            if (!ReadAnimation(aname, a)) return false;
        return true;
    }

    // Builds the animation in a local and stores it only at the end, so one that fails halfway is
    // not added to the data.
    bool ReadAnimation(const std::string& aname, const json& a) {
        Animation anim;
        anim.name = aname;
        float end = 0;
        // Reading a key's time also records the latest time seen, so each timeline and event key
        // must go through this for the duration to cover it. Negative times become 0.
        auto time = [&](const json& key) {
            float t = std::max(0.0f, Num(key, "time", 0));
            end = std::max(end, t);
            return t;
        };
        for (const auto& [boneName, tls] : Child(a, "bones").items()) {
            BoneTimeline tl;
            tl.bone = out.FindBone(boneName);
            if (tl.bone < 0) return Fail("animation \"" + aname + "\" names an unknown bone \"" + boneName + "\"");
            for (const json& k : Child(tls, "rotate"))
                tl.rotate.push_back({time(k), Num(k, "angle", 0), Curve(k)});
            for (const json& k : Child(tls, "translate"))
                tl.translate.push_back({time(k), {Num(k, "x", 0), Num(k, "y", 0)}, Curve(k)});
            // Missing scale parts default to 1, not 0, because they are multiplied with the set-up
            // scale.
            for (const json& k : Child(tls, "scale"))
                tl.scale.push_back({time(k), {Num(k, "x", 1), Num(k, "y", 1)}, Curve(k)});
            std::string where = "\"" + aname + "\" bone \"" + boneName + "\"";
            // Sampling searches these keys by halving, which gives wrong keys on an unsorted list,
            // so disorder fails the load.
            if (!CheckOrder(tl.rotate, where) || !CheckOrder(tl.translate, where) || !CheckOrder(tl.scale, where))
                return false;
            anim.bones.push_back(std::move(tl));
        }
        for (const auto& [slotName, tls] : Child(a, "slots").items()) {
            SlotTimeline tl;
            tl.slot = out.FindSlot(slotName);
            if (tl.slot < 0) return Fail("animation \"" + aname + "\" names an unknown slot \"" + slotName + "\"");
            for (const json& k : Child(tls, "attachment")) {
                // A key whose name is missing or not a string, such as null, gets an empty name
                // and hides the slot from that time.
                AttachmentKey key{time(k), k.contains("name") && k["name"].is_string() ? k["name"].get<std::string>() : ""};
                tl.attachment.push_back(std::move(key));
            }
            for (const json& k : Child(tls, "color")) {
                // White is the value kept when the key has no colour of its own.
                ColorKey key{time(k), Color::White(), Curve(k)};
                if (!ParseColor(k, "color", key.value)) return false;
                tl.color.push_back(key);
            }
            std::string where = "\"" + aname + "\" slot \"" + slotName + "\"";
            if (!CheckOrder(tl.attachment, where) || !CheckOrder(tl.color, where)) return false;
            anim.slots.push_back(std::move(tl));
        }
        for (const json& k : Child(a, "events")) {
            std::string ename = Str(k, "name");
            auto it = std::find_if(out.m_Events.begin(), out.m_Events.end(),
                                   [&](const EventData& e) { return e.name == ename; });
            if (it == out.m_Events.end()) return Fail("animation \"" + aname + "\" fires an undeclared event \"" + ename + "\"");
            // Events are stored as positions in the data's event list, which is complete by the
            // time animations are read.
            anim.events.push_back({time(k), static_cast<int>(it - out.m_Events.begin())});
        }
        // Event keys may come in any order, as they are sorted here. The stable sort keeps file
        // order at equal times: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
        std::stable_sort(anim.events.begin(), anim.events.end(),
                         [](const EventKey& x, const EventKey& y) { return x.time < y.time; });
        // The written duration can lengthen the animation but not cut keys off: with a last key at
        // 1.2, a duration of 1 gives 1.2 and a duration of 2 gives 2.
        anim.duration = std::max(end, std::max(0.0f, Num(a, "duration", 0)));
        out.m_Animations.push_back(std::move(anim));
        return true;
    }
};

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const std::string& text, const std::string& name,
                                                           const std::string& folder) {
    auto data = std::make_shared<SkeletonData>();
    data->m_Name = name;
    SkeletonJsonReader reader{*data, name, {}};
    bool ok = false;
    std::string atlasName;
    // Malformed text and values of the wrong type both throw; catching them here makes every
    // reading problem end as one log line and a null result.
    try {
        json root = json::parse(text);
        ok = reader.Read(root);
        // The name is copied out here because `root` ends with this block.
        if (ok) atlasName = SkeletonJsonReader::Str(SkeletonJsonReader::Child(root, "skeleton"), "atlas");
    } catch (const std::exception& e) {
        reader.Fail(e.what());
        ok = false;
    }
    if (!ok) {
        Log::Errorf("Skeleton '{}' not loaded: {}", name, reader.error);
        return nullptr;
    }
    // Pictures are optional: without an atlas name or a folder, or when the atlas fails to load,
    // the skeleton is still returned with its bones and animations.
    if (!atlasName.empty() && !folder.empty()) {
        if (!Paths::IsSafeRelative(atlasName)) {
            Log::Errorf("Skeleton '{}': atlas path \"{}\" leaves its folder; drawn without pictures", name, atlasName);
        } else {
            data->m_Atlas = Texture::Load((std::filesystem::path(folder) / atlasName).string());
            if (data->m_Atlas) data->m_AtlasSize = {float(data->m_Atlas->width()), float(data->m_Atlas->height())};
            else Log::Errorf("Skeleton '{}': atlas \"{}\" not loaded; drawn without pictures", name, atlasName);
        }
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Errorf("Skeleton file not found: {}", path);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::path p(path);
    // The path "skeletons/kivvo.json" gives the name "kivvo" and the folder "skeletons", against
    // which the atlas name is resolved.
    return FromJson(ss.str(), p.stem().string(), p.parent_path().string());
}

std::shared_ptr<const SkeletonData> SkeletonData::LoadAsset(const std::string& relative) {
    if (!Paths::IsSafeRelative(relative)) {
        Log::Errorf("Skeleton asset path refused: \"{}\"", relative);
        return nullptr;
    }
    // Shared while someone holds it: the home screen's elements load the same files.
    static std::mutex mutex;
    // Weak pointers let the data be freed with its last user; the expired entry stays and is
    // refilled by the next load.
    static std::unordered_map<std::string, std::weak_ptr<const SkeletonData>> cache;
    std::string key = Paths::Asset(relative).string();
    // Held during the load as well, so two threads asking for the same file do not both read it.
    // Requests for other files wait too.
    std::lock_guard lock(mutex);
    // On a first request, cache[key] creates an empty entry whose lock() gives null, so it falls
    // through to loading.
    if (auto hit = cache[key].lock()) return hit;
    auto data = Load(key);
    // A failure is not remembered, so the next request tries the file again.
    if (data) cache[key] = data;
    return data;
}

// A linear search for the exact name, also used by the reader while the list is still growing.
// Callers must test for -1 before using the result as a subscript.
int SkeletonData::FindBone(const std::string& name) const {
    for (const BoneData& b : m_Bones)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::FindSlot(const std::string& name) const {
    for (const SlotData& s : m_Slots)
        if (s.name == name) return s.index;
    return -1;
}

// Returns shared ownership, so a skin handed to a skeleton stays alive independently of this list.
std::shared_ptr<const Skin> SkeletonData::FindSkin(const std::string& name) const {
    for (const auto& s : m_Skins)
        if (s->name() == name) return s;
    return nullptr;
}

// The pointer refers into this object's own list, so it must not outlive the data.
const Animation* SkeletonData::FindAnimation(const std::string& name) const {
    for (const Animation& a : m_Animations)
        if (a.name == name) return &a;
    return nullptr;
}

const EventData* SkeletonData::FindEvent(const std::string& name) const {
    for (const EventData& e : m_Events)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace kivvo
