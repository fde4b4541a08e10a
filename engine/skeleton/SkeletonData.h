// Skeletal 2D animation data, loaded once from our own JSON format and shared
// by every Skeleton made from it: bones with their set-up pose, slots in draw
// order, image attachments cut from one atlas picture, skins, events and
// animations. Units are the art's pixels with y up; the format is documented in
// docs/skeleton-format.md.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"

namespace kivvo {

class Skeleton;
class Texture;

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // index of the parent bone; -1 for a root
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    std::string attachmentName;  // set-up attachment; empty: none
    Color color = Color::White();
};

// A picture cut from the atlas and placed in its bone's space.
struct RegionAttachment {
    std::string name;
    // Atlas rectangle in pixels, from the atlas's top-left corner.
    Rect region;
    // Centre offset, rotation (degrees) and scale in the bone's space.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // Size in skeleton units.
    float width = 0, height = 0;
    Color color = Color::White();
};

// A named set of attachments: (slot index, attachment name) → attachment.
class Skin {
public:
    explicit Skin(std::string name) : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }

    void SetAttachment(int slot, const std::string& name, std::shared_ptr<const RegionAttachment> attachment);
    // Null when this skin has no such attachment.
    const RegionAttachment* GetAttachment(int slot, const std::string& name) const;
    // Adds every attachment of `other`; its entries replace this skin's on the same key.
    void AddSkin(const Skin& other);
    size_t size() const { return m_Attachments.size(); }

    using Key = std::pair<int, std::string>;
    const std::map<Key, std::shared_ptr<const RegionAttachment>>& attachments() const { return m_Attachments; }

private:
    std::string m_Name;
    std::map<Key, std::shared_ptr<const RegionAttachment>> m_Attachments;
};

struct EventData {
    std::string name;
    std::string stringValue;
};

enum class CurveType { Linear, Stepped };

// Keys of one timeline. `curve` says how the value goes from this key to the next.
struct FloatKey {
    float time = 0;
    float value = 0;
    CurveType curve = CurveType::Linear;
};
struct Vec2Key {
    float time = 0;
    Vec2 value;
    CurveType curve = CurveType::Linear;
};
struct ColorKey {
    float time = 0;
    Color value = Color::White();
    CurveType curve = CurveType::Linear;
};
struct AttachmentKey {
    float time = 0;
    std::string name;  // empty: no attachment
};

// Values are relative to the set-up pose: rotation adds degrees, translation
// adds units, scale multiplies.
struct BoneTimeline {
    int bone = 0;
    std::vector<FloatKey> rotate;
    std::vector<Vec2Key> translate;
    std::vector<Vec2Key> scale;
};
// Values replace the slot's: the attachment by name, the colour as is.
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};
struct EventKey {
    float time = 0;
    int event = 0;  // index into SkeletonData::events()
};

class Animation {
public:
    std::string name;
    // Seconds: the largest key or event time, or the longer "duration" of the file.
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;  // sorted by time

    // Poses `skeleton` at `time` seconds (clamped to [0, duration]) over its
    // current pose: keyed values replace, everything else is left alone.
    void Apply(Skeleton& skeleton, float time) const;
};

// Samples a timeline at `time`: the first key's value before it, the last
// key's after it, stepped or linear in between. Empty timelines answer `fallback`.
float SampleKeys(const std::vector<FloatKey>& keys, float time, float fallback);
Vec2 SampleKeys(const std::vector<Vec2Key>& keys, float time, Vec2 fallback);
Color SampleKeys(const std::vector<ColorKey>& keys, float time, Color fallback);

class SkeletonData {
public:
    // Loads a skeleton file and its atlas (the atlas path is relative to the
    // file's folder). Null, with a log line, when the file is missing or bad.
    static std::shared_ptr<const SkeletonData> Load(const std::string& path);
    // Loads `relative` from the packaged assets folder; shared while in use.
    static std::shared_ptr<const SkeletonData> LoadAsset(const std::string& relative);
    // Parses JSON text; `name` is used in log lines, `folder` to find the atlas
    // (empty: no atlas is loaded). Null, with a log line, on bad data.
    static std::shared_ptr<const SkeletonData> FromJson(const std::string& text, const std::string& name,
                                                        const std::string& folder = "");

    const std::string& name() const { return m_Name; }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    // Bounds of the set-up pose in skeleton units, as authored (for layout).
    Rect bounds() const { return m_Bounds; }

    const std::vector<BoneData>& bones() const { return m_Bones; }
    const std::vector<SlotData>& slots() const { return m_Slots; }
    const std::vector<std::shared_ptr<const Skin>>& skins() const { return m_Skins; }
    const std::vector<EventData>& events() const { return m_Events; }
    const std::vector<Animation>& animations() const { return m_Animations; }

    int FindBone(const std::string& name) const;  // -1 when absent
    int FindSlot(const std::string& name) const;  // -1 when absent
    std::shared_ptr<const Skin> FindSkin(const std::string& name) const;
    const Skin* defaultSkin() const { return m_DefaultSkin.get(); }
    const Animation* FindAnimation(const std::string& name) const;
    const EventData* FindEvent(const std::string& name) const;

    // The atlas picture; null when none was loaded (nothing is then drawn).
    const std::shared_ptr<Texture>& atlas() const { return m_Atlas; }
    Vec2 atlasSize() const { return m_AtlasSize; }

private:
    friend struct SkeletonJsonReader;
    std::string m_Name;
    float m_PixelsPerUnit = 100;
    Rect m_Bounds;
    std::vector<BoneData> m_Bones;
    std::vector<SlotData> m_Slots;
    std::vector<std::shared_ptr<const Skin>> m_Skins;
    std::shared_ptr<const Skin> m_DefaultSkin;
    std::vector<EventData> m_Events;
    std::vector<Animation> m_Animations;
    std::shared_ptr<Texture> m_Atlas;
    Vec2 m_AtlasSize;
};

}  // namespace kivvo
