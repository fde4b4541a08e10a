// A posable instance of SkeletonData: the bones' current local values and
// world transforms, the slots' current attachment and colour, and the skin.
// Many skeletons share one SkeletonData.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Affine.h"
#include "engine/skeleton/SkeletonData.h"

namespace kivvo {

struct Bone {
    const BoneData* data = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // Bone space → skeleton space, valid after UpdateWorldTransform.
    Affine2 world;
};

struct Slot {
    const SlotData* data = nullptr;
    Color color = Color::White();
    std::string attachmentName;                    // empty: none
    const RegionAttachment* attachment = nullptr;  // null: nothing drawn
};

class Skeleton {
public:
    // `data` must not be null (a programmer's mistake otherwise).
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *m_Data; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return m_Data; }
    std::vector<Bone>& bones() { return m_Bones; }
    const std::vector<Bone>& bones() const { return m_Bones; }
    std::vector<Slot>& slots() { return m_Slots; }
    const std::vector<Slot>& slots() const { return m_Slots; }
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);

    // Tint of the whole skeleton, multiplied with every slot's colour.
    Color color = Color::White();
    // Mirrors the skeleton (-1) without touching the bones.
    float scaleX = 1, scaleY = 1;

    void SetBonesToSetupPose();
    // Every slot back to its set-up colour and attachment (looked up in the skin;
    // one the skin lacks leaves the slot empty, without a log line).
    void SetSlotsToSetupPose();
    void SetToSetupPose() {
        SetBonesToSetupPose();
        SetSlotsToSetupPose();
    }
    // Computes every bone's world transform from the local values (parents first).
    void UpdateWorldTransform();

    // The skin looks attachments up before the data's "default" skin does.
    // The slots keep their attachment names and are looked up again.
    void SetSkin(std::shared_ptr<const Skin> skin);
    // By name; false (with a log line) when the data has no such skin.
    bool SetSkin(const std::string& name);
    const Skin* skin() const { return m_Skin.get(); }

    // The attachment `name` for `slot` in the skin, else in the default skin; null otherwise.
    const RegionAttachment* GetAttachment(int slot, const std::string& name) const;
    // Shows `attachmentName` on the slot (empty: none). False, with a log line,
    // when the slot or the attachment is missing; the slot then shows nothing.
    bool SetAttachment(const std::string& slotName, const std::string& attachmentName);
    // Same by slot index; used by attachment timelines (logged once per name).
    void SetAttachment(int slot, const std::string& attachmentName);

private:
    void ReportMissingAttachment(int slot, const std::string& name);

    std::shared_ptr<const SkeletonData> m_Data;
    std::shared_ptr<const Skin> m_Skin;
    std::vector<Bone> m_Bones;
    std::vector<Slot> m_Slots;
    std::set<std::pair<int, std::string>> m_Reported;  // missing attachments already logged
};

}  // namespace kivvo
