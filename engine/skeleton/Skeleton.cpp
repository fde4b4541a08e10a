// Skeleton instances: set-up pose, world transforms, skins and attachments.
#include "engine/skeleton/Skeleton.h"

#include <cassert>

#include "engine/log/Log.h"

namespace kivvo {

// Keeps one poseable copy of shared skeleton data: a Bone and a Slot per data entry, at the same
// index, each pointing back to its set-up values. Pose changes only write local values, so
// UpdateWorldTransform must run after them before the world transforms are read. Slots hold an
// attachment name plus a borrowed pointer found through GetAttachment, and a change of skin runs
// that lookup again from the name. The data pointers are filled in before the set-up pose, which
// reads through them.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {
    assert(m_Data && "Skeleton needs data");
    m_Bones.resize(m_Data->bones().size());
    for (size_t i = 0; i < m_Bones.size(); ++i) m_Bones[i].data = &m_Data->bones()[i];
    m_Slots.resize(m_Data->slots().size());
    for (size_t i = 0; i < m_Slots.size(); ++i) m_Slots[i].data = &m_Data->slots()[i];
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(const std::string& name) {
    int i = m_Data->FindBone(name);
    return i < 0 ? nullptr : &m_Bones[i];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    int i = m_Data->FindSlot(name);
    return i < 0 ? nullptr : &m_Slots[i];
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : m_Bones) {
        b.x = b.data->x;
        b.y = b.data->y;
        b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX;
        b.scaleY = b.data->scaleY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        m_Slots[i].color = m_Slots[i].data->color;
        // A set-up attachment that the skin lacks is normal (an accessory slot
        // without its accessory skin): the slot shows nothing, silently.
        Slot& s = m_Slots[i];
        // The name stays even when the lookup finds nothing, so a later SetSkin can still fill the
        // slot.
        s.attachmentName = s.data->attachmentName;
        s.attachment = s.attachmentName.empty() ? nullptr : GetAttachment(static_cast<int>(i), s.attachmentName);
    }
}

void Skeleton::UpdateWorldTransform() {
    // The skeleton's own scale enters only through bones without a parent and reaches the rest by
    // inheritance: with scaleX -1, a root bone at x 10 lands at -10.
    Affine2 root = Affine2::TRS({0, 0}, 0, {scaleX, scaleY});
    // Bones are stored parents first (the reader refuses a later parent).
    for (Bone& b : m_Bones) {
        Affine2 local = Affine2::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
        b.world = (b.data->parent < 0 ? root : m_Bones[b.data->parent].world) * local;
    }
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
    // Letting go of the old skin may free the attachments the slots point to, so every slot must
    // be looked up again before anything reads it.
    m_Skin = std::move(skin);
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        Slot& s = m_Slots[i];
        s.attachment = s.attachmentName.empty() ? nullptr : GetAttachment(static_cast<int>(i), s.attachmentName);
    }
}

bool Skeleton::SetSkin(const std::string& name) {
    auto skin = m_Data->FindSkin(name);
    if (!skin) {
        Log::Warningf("Skeleton '{}': no skin named \"{}\"", m_Data->name(), name);
        return false;
    }
    SetSkin(std::move(skin));
    return true;
}

const RegionAttachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (m_Skin)
        if (const RegionAttachment* a = m_Skin->GetAttachment(slot, name)) return a;
    if (const Skin* d = m_Data->defaultSkin())
        if (const RegionAttachment* a = d->GetAttachment(slot, name)) return a;
    return nullptr;
}

bool Skeleton::SetAttachment(const std::string& slotName, const std::string& attachmentName) {
    int slot = m_Data->FindSlot(slotName);
    if (slot < 0) {
        Log::Warningf("Skeleton '{}': no slot named \"{}\"", m_Data->name(), slotName);
        return false;
    }
    SetAttachment(slot, attachmentName);
    // The call by index returns nothing, so success is read back from the slot; clearing a slot
    // counts as success.
    return attachmentName.empty() || m_Slots[slot].attachment != nullptr;
}

void Skeleton::SetAttachment(int slot, const std::string& attachmentName) {
    if (slot < 0 || slot >= static_cast<int>(m_Slots.size())) return;
    Slot& s = m_Slots[slot];
    // A name that is already set but found nothing goes on to a new lookup, so a miss left silent
    // by the set-up pose is reported here.
    if (s.attachmentName == attachmentName && (s.attachment || attachmentName.empty())) return;
    s.attachmentName = attachmentName;
    s.attachment = attachmentName.empty() ? nullptr : GetAttachment(slot, attachmentName);
    if (!attachmentName.empty() && !s.attachment) ReportMissingAttachment(slot, attachmentName);
}

// The skin is not part of the remembered key, so the same miss under another skin is not logged
// again.
void Skeleton::ReportMissingAttachment(int slot, const std::string& name) {
    // Timelines set attachments every frame: say it once per slot and name.
    if (!m_Reported.insert({slot, name}).second) return;
    Log::Warningf("Skeleton '{}': slot \"{}\" has no attachment \"{}\" in skin \"{}\" or the default skin; "
                  "it shows nothing",
                  m_Data->name(), m_Slots[slot].data->name, name, m_Skin ? m_Skin->name() : "(none)");
}

}  // namespace kivvo
