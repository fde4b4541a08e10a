// The page configurations: ready-made colouring pages (PageConfig, and
// FullPageConfig with a start picture), blank pages (BlankPageConfig), and the
// stored assets scenes are set up with (PageConfigSO, FullPageConfigSO,
// BlankPageConfigSO). A page whose path is unsafe loads nothing and saves
// nothing (one error line per refused operation).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "painting/page/IPageConfig.h"
#include "painting/page/PagePath.h"
#include "painting/page/TextureUtil.h"

namespace kivvo {

class PageConfig : public IPageConfig,
                   public ISaveUserChanges,
                   public ISaveUserStrokes,
                   public ISaveUserIcon,
                   public IOutlineTexture,
                   public IRegionTexture,
                   public IDefaultIcon {
public:
    static constexpr int MaxDimSize = 400;

    explicit PageConfig(PageConfigPathInfo pathInfo);

    // Region picture's size, else the outline's (loading it).
    Int2 Size() override;
    void Dispose() override;
    bool HasSafePaths() const override { return _pathInfo->IsSafe(); }

    std::optional<Image> LoadUserChanges() override;
    void SaveUserChanges(const SavePicture& texture) override;
    Int2 IconSize() override;
    std::optional<Image> LoadUserIcon() override;
    void SaveUserIcon(const SavePicture& texture) override;
    PageTexture OutlineTexture() override;
    PageTexture RegionTexture() override;
    std::optional<Image> LoadDefaultIcon() override;
    // <P>/<V>/changes.strokes, beside the picture.
    PersistentPath UserStrokesPath() const override;

    const PageConfigPathInfo& pathInfo() const { return *_pathInfo; }

protected:
    PageConfig(std::shared_ptr<PageConfigPathInfo> pathInfo);
    // Packaged picture, loaded once until Dispose; none when missing.
    PageTexture LoadPackaged(const StreamingPath& path, PageTexture& cache, bool& tried);
    bool CheckSafe(const char* operation) const;

    std::shared_ptr<PageConfigPathInfo> _pathInfo;
    PageTexture _outlineTexture;
    PageTexture _regionTexture;
    bool _outlineTried = false;
    bool _regionTried = false;
};

class FullPageConfig : public PageConfig, public IStartTexture {
public:
    explicit FullPageConfig(FullPageConfigPathInfo pathInfo);

    // Region picture's size, else the start picture's, else the outline's.
    Int2 Size() override;
    void Dispose() override;
    PageTexture StartTexture() override;

    const FullPageConfigPathInfo& fullPathInfo() const;

private:
    PageTexture _startTexture;
    bool _startTried = false;
};

class BlankPageConfig : public IPageConfig, public ISaveUserChanges, public ISaveUserIcon, public ISaveUserStrokes {
public:
    static constexpr int MaxDimSize = 400;
    static constexpr const char* IconName = "icon.png";
    static constexpr const char* UserChanges = "user.png";  // raw format, despite the name

    BlankPageConfig(PagePath pagePath, int width, int height);

    Int2 Size() override { return _size; }
    void SetSize(Int2 size) { _size = size; }
    void Dispose() override {}
    bool HasSafePaths() const override { return _pagePath.IsSafe(); }

    std::optional<Image> LoadUserChanges() override;
    void SaveUserChanges(const SavePicture& texture) override;
    Int2 IconSize() override { return _iconSize; }
    std::optional<Image> LoadUserIcon() override;
    void SaveUserIcon(const SavePicture& texture) override;

    const PersistentPath& UserChangesPath() const { return _userChangesPersistentPath; }
    const PersistentPath& UserIconPath() const { return _userIconPersistentPath; }
    // <P>/<V>/user.strokes, beside the picture.
    PersistentPath UserStrokesPath() const override;

private:
    bool CheckSafe(const char* operation) const;

    PagePath _pagePath;
    Int2 _size;
    Int2 _iconSize;
    PersistentPath _userChangesPersistentPath;
    PersistentPath _userIconPersistentPath;
};

// Stored asset of a colouring page: the page configuration C is made from
// PagePath(streamingAssetPath, version) on first use, and everything forwards
// to it except IconSize.
template <typename C, typename PathInfo>
class StoredPageAsset : public IPageConfig,
                        public ISaveUserChanges,
                        public ISaveUserIcon,
                        public IOutlineTexture,
                        public IRegionTexture,
                        public IDefaultIcon {
public:
    StoredPageAsset(std::string path, int32_t v) : streamingAssetPath(std::move(path)), version(v) {}

    std::string streamingAssetPath;
    int32_t version = 0;

    Int2 Size() override { return Config().Size(); }
    void Dispose() override {
        if (m_Config) m_Config->Dispose();
        m_Config.reset();
    }
    bool HasSafePaths() const override { return PagePath(streamingAssetPath, version).IsSafe(); }
    std::optional<Image> LoadUserChanges() override { return Config().LoadUserChanges(); }
    void SaveUserChanges(const SavePicture& t) override { Config().SaveUserChanges(t); }
    Int2 IconSize() override { return VectorUtil::ResizeToMaxDimension(Size(), 400); }
    std::optional<Image> LoadUserIcon() override { return Config().LoadUserIcon(); }
    void SaveUserIcon(const SavePicture& t) override { Config().SaveUserIcon(t); }
    PageTexture OutlineTexture() override { return Config().OutlineTexture(); }
    PageTexture RegionTexture() override { return Config().RegionTexture(); }
    std::optional<Image> LoadDefaultIcon() override { return Config().LoadDefaultIcon(); }

protected:
    C& Config() {
        if (!m_Config) m_Config = std::make_unique<C>(PathInfo(PagePath(streamingAssetPath, version)));
        return *m_Config;
    }

private:
    std::unique_ptr<C> m_Config;
};

class PageConfigSO : public StoredPageAsset<kivvo::PageConfig, PageConfigPathInfo> {
public:
    using StoredPageAsset::StoredPageAsset;
    kivvo::PageConfig& PageConfig() { return Config(); }
};

class FullPageConfigSO : public StoredPageAsset<kivvo::FullPageConfig, FullPageConfigPathInfo>,
                         public IStartTexture {
public:
    using StoredPageAsset::StoredPageAsset;
    kivvo::FullPageConfig& FullPageConfig() { return Config(); }
    PageTexture StartTexture() override { return Config().StartTexture(); }
};

// Stored asset of a blank page: picture at per-user S.png (raw format), icon at
// S.icon.png, S = userSavePersistentPath. The paths are made anew at each use.
class BlankPageConfigSO : public IPageConfig, public ISaveUserChanges, public ISaveUserIcon {
public:
    Int2 size{1322, 930};
    std::string userSavePersistentPath = "blankPageConfig";
    Int2 iconSize{400, 300};

    PersistentPath UserSavePath() const { return PersistentPath(userSavePersistentPath + ".png"); }
    PersistentPath UserIconPath() const { return PersistentPath(userSavePersistentPath + ".icon.png"); }

    Int2 Size() override { return size; }
    void Dispose() override {}
    bool HasSafePaths() const override { return UserSavePath().IsSafe(); }
    std::optional<Image> LoadUserChanges() override;
    void SaveUserChanges(const SavePicture& texture) override;
    Int2 IconSize() override { return iconSize; }
    std::optional<Image> LoadUserIcon() override;
    void SaveUserIcon(const SavePicture& texture) override;
};

}  // namespace kivvo
