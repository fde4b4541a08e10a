// Colouring and blank page configurations and their stored assets.
#include "painting/page/PageConfig.h"

#include "engine/log/Log.h"

namespace kivvo {

namespace {
// FullPath() is empty for an unsafe path, so the log line falls back to the local path to stay
// readable.
std::string FullPathText(const PersistentPath& p) { return p.IsSafe() ? p.FullPath().string() : p.LocalPath(); }

// Every per-user save in this file ends here. The callers' CheckSafe looks at the page's folder,
// while this test looks at the finished file path. On refusal an empty picture and an empty path
// are still queued, so the failure takes its turn among the other saves instead of overtaking
// them.
void SaveTo(const PersistentPath& path, const SavePicture& picture, TextureSaveFormat format) {
    if (!path.IsSafe()) {
        Log::Errorf("Refused to save \"{}\": the path leaves the data folder", path.LocalPath());
        TextureUtil::SaveRenderTexture(SavePicture(), {}, format);  // fails in the writer's order
        return;
    }
    TextureUtil::SaveRenderTexture(picture, path.FullPath(), format);
}
}  // namespace

// --- PageConfig ---

PageConfig::PageConfig(PageConfigPathInfo pathInfo)
    : _pathInfo(std::make_shared<PageConfigPathInfo>(std::move(pathInfo))) {}

// Takes the shared pointer as it is, so a derived page can pass in its own larger path info
// without it being sliced.
PageConfig::PageConfig(std::shared_ptr<PageConfigPathInfo> pathInfo) : _pathInfo(std::move(pathInfo)) {}

// Callers return early on false, before they touch a file or ask for a size.
bool PageConfig::CheckSafe(const char* operation) const {
    if (_pathInfo->IsSafe()) return true;
    Log::Errorf("Refused to {} page \"{}\": its path leaves its folder", operation, _pathInfo->BaseStreamingPath());
    return false;
}

// `tried` is kept apart from `cache` because a null cache can also mean that loading failed. A
// missing or unsafe picture is therefore attempted and logged once, not on every call, until
// Dispose clears the flag. `cache` and `tried` must be the pair that belongs to `path`.
PageTexture PageConfig::LoadPackaged(const StreamingPath& path, PageTexture& cache, bool& tried) {
    if (!tried) {
        tried = true;
        if (CheckSafe("load")) {
            if (auto image = path.GetTexture()) cache = std::make_shared<const Image>(std::move(*image));
        }
    }
    return cache;
}

// May decode a packaged picture on the first call; later calls use the cached one. With neither
// picture the size is 0 × 0, which callers must expect.
Int2 PageConfig::Size() {
    PageTexture t = RegionTexture();
    if (!t) t = OutlineTexture();
    if (!t) {
        Log::Error("can't find any texture to find pageconfig size, consider use BlankPageConfig");
        return {0, 0};
    }
    return {t->width(), t->height()};
}

// Flags and pictures are reset together: a flag left true over an empty cache would keep the
// picture null for good. Pictures still held by callers live on through their shared pointers.
void PageConfig::Dispose() {
    _outlineTexture.reset();
    _regionTexture.reset();
    _outlineTried = _regionTried = false;
}

PageTexture PageConfig::OutlineTexture() { return LoadPackaged(_pathInfo->OutlinePath(), _outlineTexture, _outlineTried); }

PersistentPath PageConfig::UserStrokesPath() const {
    return PersistentPath(PathUtil::Combine({_pathInfo->pagePath().FullLocalPath(), "changes.strokes"}));
}

PageTexture PageConfig::RegionTexture() { return LoadPackaged(_pathInfo->RegionPath(), _regionTexture, _regionTried); }

std::optional<Image> PageConfig::LoadUserChanges() {
    if (!CheckSafe("load")) return std::nullopt;
    const PersistentPath& path = _pathInfo->UserChangesPath();
    Log::Info("load coloring image path: " + FullPathText(path));
    // Raw files carry no header, so the page size must come from the packaged pictures. Size() is
    // virtual, so a FullPageConfig can answer with its start picture here.
    return path.GetTexture(TextureSaveFormat::Raw, Size());
}

void PageConfig::SaveUserChanges(const SavePicture& texture) {
    if (!CheckSafe("save")) return;
    const PersistentPath& path = _pathInfo->UserChangesPath();
    Log::Info("save coloring image path: " + FullPathText(path));
    SaveTo(path, texture, Config::SaveUserChangesFormat);
}

// The width becomes 400 and the height follows the page's ratio: 500 × 1000 gives 400 × 800.
Int2 PageConfig::IconSize() { return VectorUtil::ResizeToMaxDimension(Size(), MaxDimSize); }

std::optional<Image> PageConfig::LoadUserIcon() {
    if (!CheckSafe("load")) return std::nullopt;
    // The icon is a PNG, which stores its own dimensions, so no packaged picture has to be loaded
    // first.
    return _pathInfo->UserIconPath().GetTexture(Config::SaveIconFormat);
}

void PageConfig::SaveUserIcon(const SavePicture& texture) {
    if (!CheckSafe("save")) return;
    SaveTo(_pathInfo->UserIconPath(), texture, Config::SaveIconFormat);
}

// Not cached, unlike the outline and region: each call reads and decodes the icon again.
std::optional<Image> PageConfig::LoadDefaultIcon() {
    if (!CheckSafe("load")) return std::nullopt;
    const StreamingPath& path = _pathInfo->OriginalIconPath();
    Log::Info("load coloring default icon path: " + path.FullPath());
    return path.GetTexture();
}

// --- FullPageConfig ---

FullPageConfig::FullPageConfig(FullPageConfigPathInfo pathInfo)
    : PageConfig(std::make_shared<FullPageConfigPathInfo>(std::move(pathInfo))) {}

// The cast holds because the only constructor stores a FullPageConfigPathInfo in _pathInfo; keep
// that true if the pointer is ever replaced.
const FullPageConfigPathInfo& FullPageConfig::fullPathInfo() const {
    return static_cast<const FullPageConfigPathInfo&>(*_pathInfo);
}

Int2 FullPageConfig::Size() {
    PageTexture t = RegionTexture();
    if (!t) t = StartTexture();
    if (!t) t = OutlineTexture();
    if (!t) {
        Log::Error("can't find any texture to find pageconfig size, consider use BlankPageConfig");
        return {0, 0};
    }
    return {t->width(), t->height()};
}

// The base call covers the outline and region; the start picture's pair is reset here.
void FullPageConfig::Dispose() {
    PageConfig::Dispose();
    _startTexture.reset();
    _startTried = false;
}

PageTexture FullPageConfig::StartTexture() { return LoadPackaged(fullPathInfo().StartImagePath(), _startTexture, _startTried); }

// --- BlankPageConfig ---

BlankPageConfig::BlankPageConfig(PagePath pagePath, int width, int height)
    : _pagePath(std::move(pagePath)),
      _size{width, height},
      _iconSize(VectorUtil::ResizeToMaxDimension({width, height}, MaxDimSize)),
      _userChangesPersistentPath(PathUtil::Combine({_pagePath.FullLocalPath(), UserChanges})),
      _userIconPersistentPath(PathUtil::Combine({_pagePath.FullLocalPath(), IconName})) {}

PersistentPath BlankPageConfig::UserStrokesPath() const {
    return PersistentPath(PathUtil::Combine({_pagePath.FullLocalPath(), "user.strokes"}));
}

bool BlankPageConfig::CheckSafe(const char* operation) const {
    if (_pagePath.IsSafe()) return true;
    Log::Errorf("Refused to {} page \"{}\": its path leaves its folder", operation, _pagePath.Path);
    return false;
}

std::optional<Image> BlankPageConfig::LoadUserChanges() {
    if (!CheckSafe("load")) return std::nullopt;
    Log::Info("load drawing canvas path: " + FullPathText(_userChangesPersistentPath));
    // The file must match the current _size, so a SetSize before loading decides which saved
    // picture is accepted.
    return _userChangesPersistentPath.GetTexture(TextureSaveFormat::Raw, _size);
}

void BlankPageConfig::SaveUserChanges(const SavePicture& texture) {
    if (!CheckSafe("save")) return;
    Log::Info("save drawing canvas path: " + FullPathText(_userChangesPersistentPath));
    SaveTo(_userChangesPersistentPath, texture, Config::SaveUserChangesFormat);
}

std::optional<Image> BlankPageConfig::LoadUserIcon() {
    if (!CheckSafe("load")) return std::nullopt;
    Log::Info("load drawing icon path: " + FullPathText(_userIconPersistentPath));
    return _userIconPersistentPath.GetTexture(Config::SaveIconFormat);
}

void BlankPageConfig::SaveUserIcon(const SavePicture& texture) {
    if (!CheckSafe("save")) return;
    Log::Info("save drawing icon path: " + FullPathText(_userIconPersistentPath));
    SaveTo(_userIconPersistentPath, texture, Config::SaveIconFormat);
}

// --- stored assets ---

std::optional<Image> BlankPageConfigSO::LoadUserChanges() { return UserSavePath().GetTexture(TextureSaveFormat::Raw, size); }

// There is no page folder to check for this asset, so SaveTo's test of the file path is the one
// that refuses. At the default 1322 × 930 the raw file holds 4,917,840 bytes.
void BlankPageConfigSO::SaveUserChanges(const SavePicture& texture) {
    SaveTo(UserSavePath(), texture, Config::SaveUserChangesFormat);
}

std::optional<Image> BlankPageConfigSO::LoadUserIcon() { return UserIconPath().GetTexture(Config::SaveIconFormat); }

void BlankPageConfigSO::SaveUserIcon(const SavePicture& texture) { SaveTo(UserIconPath(), texture, Config::SaveIconFormat); }

}  // namespace kivvo
