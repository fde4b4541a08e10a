// What the canvas knows about a page. Each capability is its own interface;
// the canvas and the app ask for one through the Extensions queries, never by
// concrete class.
#pragma once

#include <memory>
#include <optional>

#include "core/Constants.h"
#include "engine/image/Image.h"
#include "painting/page/PagePath.h"
#include "painting/page/TextureUtil.h"

namespace kivvo {

class IPageConfig {
public:
    virtual ~IPageConfig() = default;
    // Page size in pixels; (0, 0) (with an error line) when it cannot be known.
    virtual Int2 Size() = 0;
    // Drops cached pictures; they are loaded again on the next use.
    virtual void Dispose() = 0;
    // False when the page's paths (read from a file) would leave their folder:
    // the canvas refuses such a page.
    virtual bool HasSafePaths() const { return true; }
};

// The child's picture. Loads answer a new picture owned by the caller.
class ISaveUserChanges {
public:
    virtual ~ISaveUserChanges() = default;
    virtual std::optional<Image> LoadUserChanges() = 0;
    virtual void SaveUserChanges(const SavePicture& texture) = 0;
};

class ISaveUserIcon {
public:
    virtual ~ISaveUserIcon() = default;
    virtual Int2 IconSize() = 0;
    virtual std::optional<Image> LoadUserIcon() = 0;
    virtual void SaveUserIcon(const SavePicture& texture) = 0;
};

// Outline shown over the canvas (owned by the page, loaded on first use).
class IOutlineTexture {
public:
    virtual ~IOutlineTexture() = default;
    virtual PageTexture OutlineTexture() = 0;
};

// Every paintable area in its own colour (the region test of the brushes).
class IRegionTexture {
public:
    virtual ~IRegionTexture() = default;
    virtual PageTexture RegionTexture() = 0;
};

class IDefaultIcon {
public:
    virtual ~IDefaultIcon() = default;
    virtual std::optional<Image> LoadDefaultIcon() = 0;
};

// What a cleared canvas shows instead of the default colour.
class IStartTexture {
public:
    virtual ~IStartTexture() = default;
    virtual PageTexture StartTexture() = 0;
};

// How the child's picture was drawn (painting/replay/StrokeLog.h), kept
// beside the picture and written after it.
class ISaveUserStrokes {
public:
    virtual ~ISaveUserStrokes() = default;
    virtual PersistentPath UserStrokesPath() const = 0;
};

// Capability queries. A "Has" query answers false, with `texture` emptied,
// when the page lacks the capability or it yields no picture. A null page
// answers false everywhere.
namespace Extensions {
bool HasStartTexture(IPageConfig* page, PageTexture& texture);
bool HasOutlineTexture(IPageConfig* page, PageTexture& texture);
bool HasRegionTexture(IPageConfig* page, PageTexture& texture);
bool HasDefaultIcon(IPageConfig* page, std::optional<Image>& texture);
bool HasUserSavedIcon(IPageConfig* page, std::optional<Image>& texture);
bool HasUserOrDefaultIcon(IPageConfig* page, std::optional<Image>& texture);
bool HasSavedUserChanges(IPageConfig* page, std::optional<Image>& texture);
bool RequireSaveUserChanges(IPageConfig* page);
bool RequireSaveUserChanges(IPageConfig* page, ISaveUserChanges*& saver);
void SaveUserChanges(IPageConfig* page, const SavePicture& renderTexture);
bool RequireSaveUserIcon(IPageConfig* page);
bool RequireSaveUserIcon(IPageConfig* page, ISaveUserIcon*& saver);
void SaveUserIcon(IPageConfig* page, const SavePicture& renderTexture);
// The page's strokes file, when it keeps one.
bool HasUserStrokesPath(IPageConfig* page, PersistentPath& path);
// IconSize x or y; −1 when the page keeps no icon.
int32_t GetIconWidth(IPageConfig* page);
int32_t GetIconHeight(IPageConfig* page);
}  // namespace Extensions

// The page the next drawing scene opens: set by the page popups, taken (and
// set back to none) by the canvas when it starts.
struct AppData {
    static inline std::shared_ptr<IPageConfig> SelectedPageConfig;
};

}  // namespace kivvo
