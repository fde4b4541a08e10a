// Capability queries of a page.
#include "painting/page/IPageConfig.h"

namespace kivvo::Extensions {

// Answers what a page can do by casting it at run time to one capability interface at a time, so
// callers need no concrete page class. A null page casts to null and takes the same path as a page
// without the capability. The picture queries overwrite their output on every call, so no earlier
// picture survives a false answer.
bool HasStartTexture(IPageConfig* page, PageTexture& texture) {
    auto* p = dynamic_cast<IStartTexture*>(page);
    texture = p ? p->StartTexture() : nullptr;
    return texture != nullptr;
}

bool HasOutlineTexture(IPageConfig* page, PageTexture& texture) {
    auto* p = dynamic_cast<IOutlineTexture*>(page);
    texture = p ? p->OutlineTexture() : nullptr;
    return texture != nullptr;
}

bool HasRegionTexture(IPageConfig* page, PageTexture& texture) {
    auto* p = dynamic_cast<IRegionTexture*>(page);
    texture = p ? p->RegionTexture() : nullptr;
    return texture != nullptr;
}

bool HasDefaultIcon(IPageConfig* page, std::optional<Image>& texture) {
    auto* p = dynamic_cast<IDefaultIcon*>(page);
    // Asking already loads the picture, so keep the result rather than query again.
    texture = p ? p->LoadDefaultIcon() : std::nullopt;
    return texture.has_value();
}

bool HasUserSavedIcon(IPageConfig* page, std::optional<Image>& texture) {
    auto* p = dynamic_cast<ISaveUserIcon*>(page);
    texture = p ? p->LoadUserIcon() : std::nullopt;
    return texture.has_value();
}

bool HasUserOrDefaultIcon(IPageConfig* page, std::optional<Image>& texture) {
    // The user's icon wins; the default is loaded only when the first query yields nothing.
    return HasUserSavedIcon(page, texture) || HasDefaultIcon(page, texture);
}

bool HasSavedUserChanges(IPageConfig* page, std::optional<Image>& texture) {
    auto* p = dynamic_cast<ISaveUserChanges*>(page);
    texture = p ? p->LoadUserChanges() : std::nullopt;
    return texture.has_value();
}

// Tests the capability alone and loads nothing: true does not mean that a saved picture exists.
bool RequireSaveUserChanges(IPageConfig* page) { return dynamic_cast<ISaveUserChanges*>(page) != nullptr; }

bool RequireSaveUserChanges(IPageConfig* page, ISaveUserChanges*& saver) {
    // The saver is the page itself seen through another interface, so it must not be deleted or
    // used after the page is gone.
    saver = dynamic_cast<ISaveUserChanges*>(page);
    return saver != nullptr;
}

void SaveUserChanges(IPageConfig* page, const SavePicture& renderTexture) {
    // Does nothing, and reports nothing, for a page that cannot save.
    if (auto* p = dynamic_cast<ISaveUserChanges*>(page)) p->SaveUserChanges(renderTexture);
}

bool RequireSaveUserIcon(IPageConfig* page) { return dynamic_cast<ISaveUserIcon*>(page) != nullptr; }

bool RequireSaveUserIcon(IPageConfig* page, ISaveUserIcon*& saver) {
    saver = dynamic_cast<ISaveUserIcon*>(page);
    return saver != nullptr;
}

void SaveUserIcon(IPageConfig* page, const SavePicture& renderTexture) {
    if (auto* p = dynamic_cast<ISaveUserIcon*>(page)) p->SaveUserIcon(renderTexture);
}

int32_t GetIconWidth(IPageConfig* page) {
    auto* p = dynamic_cast<ISaveUserIcon*>(page);
    return p ? p->IconSize().x : -1;
}

int32_t GetIconHeight(IPageConfig* page) {
    auto* p = dynamic_cast<ISaveUserIcon*>(page);
    return p ? p->IconSize().y : -1;
}

bool HasUserStrokesPath(IPageConfig* page, PersistentPath& path) {
    auto* strokes = dynamic_cast<ISaveUserStrokes*>(page);
    // Unlike the picture queries, a false answer leaves the caller's path unchanged.
    if (!strokes) return false;
    path = strokes->UserStrokesPath();
    return true;
}

}  // namespace kivvo::Extensions
