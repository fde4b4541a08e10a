// Where a page's files live: per-user files under the data folder, packaged
// read-only files under the assets folder. A path that comes from a file must
// stay inside its folder; an unsafe one is refused (IsSafe() false, nothing is
// read, written or deleted through it, a log line says why).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "engine/image/Image.h"
#include "painting/page/TextureUtil.h"

namespace kivvo {

// A page's relative folder and the version its saved work belongs to.
struct PagePath {
    PagePath() = default;
    PagePath(std::string path, int32_t version) : Path(std::move(path)), Version(version) {}

    std::string Path;
    int32_t Version = 0;

    // Path / Version ("P/0"): changes saved under one version are not seen by another.
    std::string FullLocalPath() const;
    // Path is a plain relative path that stays inside its folder.
    bool IsSafe() const;
};

namespace PathUtil {
// Successive path joins; "" for no parts.
std::string Combine(const std::vector<std::string>& paths);
// "file://" in front unless `path` already contains "://".
std::string AddPrefixToStreamingAssetPathIfNeeded(const std::string& path);
// Creates the folder of `filePath` when missing (logs "creating directory: ").
bool CreateDirectoryIfNoExistsForFileName(const std::filesystem::path& filePath);
bool CreateDirectoryIfNoExists(const std::filesystem::path& directoryPath);
}  // namespace PathUtil

// A file in the per-user data folder.
class PersistentPath {
public:
    PersistentPath() = default;
    explicit PersistentPath(std::string localPath);

    const std::string& LocalPath() const { return m_LocalPath; }
    // Data folder joined with LocalPath (made on first use); empty when unsafe.
    const std::filesystem::path& FullPath() const;
    bool IsSafe() const { return m_Safe; }

    bool Exists() const;
    bool DoesNotExist() const { return !Exists(); }
    // All bytes of the file; none when it does not exist or cannot be read.
    std::optional<std::vector<uint8_t>> Data() const;

    // A picture without a known size: PNG only ("Save format RAW only works
    // with Size..." and an empty 2 × 2 picture for Raw). None when missing or
    // undecodable.
    std::optional<Image> GetTexture(TextureSaveFormat saveFormat) const;
    // A picture of a known size: Raw must hold exactly size.x × size.y × 4
    // bytes, otherwise none with an error line. The file is only read.
    std::optional<Image> GetTexture(TextureSaveFormat saveFormat, Int2 size) const;

private:
    std::string m_LocalPath;
    bool m_Safe = false;
    mutable std::optional<std::filesystem::path> m_FullPath;
};

// A file in the packaged assets folder (read-only).
class StreamingPath {
public:
    StreamingPath() = default;
    explicit StreamingPath(std::string relativePath);

    const std::string& LocalPath() const { return m_LocalPath; }
    // Assets folder joined with LocalPath, "file://" in front unless it is
    // already a URL (made on first use); empty when unsafe.
    const std::string& FullPath() const;
    bool IsSafe() const { return m_Safe; }

    bool Exists() const;
    bool DoesNotExist() const { return !Exists(); }
    // The file's bytes; none, with "www error " + reason, when it cannot be read.
    std::optional<std::vector<uint8_t>> Data() const;
    // The decoded PNG; none when missing or undecodable.
    std::optional<Image> GetTexture() const;

private:
    std::string m_LocalPath;
    bool m_Safe = false;
    mutable std::optional<std::string> m_FullPath;
};

// File names of a colouring page (packaged P.outline.png ..., per-user P/V/...).
class PageConfigPathInfo {
public:
    static constexpr const char* IconExtension = ".icon.png";
    static constexpr const char* OutlineExtension = ".outline.png";
    static constexpr const char* RegionExtension = ".regions.png";
    static constexpr const char* UserIconName = "icon.png";
    static constexpr const char* UserChangesName = "changes.raw";

    explicit PageConfigPathInfo(PagePath pagePath);
    virtual ~PageConfigPathInfo() = default;

    const PagePath& pagePath() const { return m_PagePath; }
    const std::string& BaseStreamingPath() const { return m_PagePath.Path; }
    bool IsSafe() const { return m_PagePath.IsSafe(); }

    const StreamingPath& OutlinePath() const;
    const StreamingPath& RegionPath() const;
    const StreamingPath& OriginalIconPath() const;
    const PersistentPath& UserIconPath() const;
    const PersistentPath& UserChangesPath() const;

private:
    PagePath m_PagePath;
    mutable std::optional<StreamingPath> m_Outline, m_Region, m_OriginalIcon;
    mutable std::optional<PersistentPath> m_UserIcon, m_UserChanges;
};

class FullPageConfigPathInfo : public PageConfigPathInfo {
public:
    static constexpr const char* StartImageExtension = ".start.png";
    explicit FullPageConfigPathInfo(PagePath pagePath) : PageConfigPathInfo(std::move(pagePath)) {}
    const StreamingPath& StartImagePath() const;

private:
    mutable std::optional<StreamingPath> m_Start;
};

}  // namespace kivvo
