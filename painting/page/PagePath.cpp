// Page paths, per-user and packaged files.
#include "painting/page/PagePath.h"

#include <fstream>

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/storage/Paths.h"

namespace kivvo {

// Builds the paths of a page's files, and reads per-user files from the data folder and packaged
// ones from the assets folder. A local path is judged once, when its path object is made; the full
// path is worked out on first use and kept. Reading then runs from Exists through Data to the PNG
// decoder, except for raw pictures, which TextureUtil reads with a given size. Failures come back
// as an empty optional, not as an exception of the file queries. FullLocalPath puts the version
// below the page path: "pages/cat" with version 2 becomes "pages/cat/2".
std::string PagePath::FullLocalPath() const { return (std::filesystem::path(Path) / std::to_string(Version)).string(); }

// Only Path is judged; the version is a number and adds one plain folder name.
bool PagePath::IsSafe() const { return Paths::IsSafeRelative(Path); }

namespace PathUtil {

// Joins with the filesystem's own rule, under which an absolute later part replaces everything
// before it. So keep the later parts relative: "a/b" and "icon.png" give "a/b/icon.png".
std::string Combine(const std::vector<std::string>& paths) {
    if (paths.empty()) return "";
    std::filesystem::path p = paths.front();
    for (size_t i = 1; i < paths.size(); ++i) p /= paths[i];
    return p.string();
}

std::string AddPrefixToStreamingAssetPathIfNeeded(const std::string& path) {
    if (path.find("://") != std::string::npos) return path;
    return "file://" + path;
}

bool CreateDirectoryIfNoExists(const std::filesystem::path& directoryPath) {
    std::error_code ec;
    // An empty path means the current folder and needs no creating. The error_code overloads
    // report failure through ec instead of throwing.
    if (directoryPath.empty() || std::filesystem::is_directory(directoryPath, ec)) return true;
    Log::Info("creating directory: " + directoryPath.string());
    // Creates missing parent folders as well.
    std::filesystem::create_directories(directoryPath, ec);
    if (ec) {
        Log::Errorf("Cannot create directory {}: {}", directoryPath.string(), ec.message());
        return false;
    }
    return true;
}

bool CreateDirectoryIfNoExistsForFileName(const std::filesystem::path& filePath) {
    // "a/b.png" asks for the folder "a"; a bare "b.png" has an empty parent, which counts as
    // success.
    return CreateDirectoryIfNoExists(filePath.parent_path());
}

}  // namespace PathUtil

namespace {

std::optional<std::vector<uint8_t>> ReadAll(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // Folders and other non-regular files are turned away here as well as missing ones. The error
    // text is optional, so each failure tests the pointer first.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "no such file: " + path.string();
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // Has to stand before the buffer is made: when file_size fails it returns the largest possible
    // value, which must not become an allocation size.
    if (ec || !in) {
        if (error) *error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(size);
    // An empty file skips the read and gives an empty vector, which is success and not the empty
    // optional. A file that shrank since it was measured makes the read fail.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

// --- PersistentPath ---

PersistentPath::PersistentPath(std::string localPath)
    : m_LocalPath(std::move(localPath)), m_Safe(Paths::IsSafeRelative(m_LocalPath)) {}

// An unsafe path yields an empty path, so callers test m_Safe or Exists before using it. The
// reference stays valid as long as this object does.
const std::filesystem::path& PersistentPath::FullPath() const {
    if (!m_FullPath) m_FullPath = m_Safe ? Paths::Data(m_LocalPath) : std::filesystem::path();
    return *m_FullPath;
}

bool PersistentPath::Exists() const {
    if (!m_Safe) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(FullPath(), ec);
}

std::optional<std::vector<uint8_t>> PersistentPath::Data() const {
    if (!m_Safe) {
        Log::Errorf("Refused to read \"{}\": the path leaves the data folder", m_LocalPath);
        return std::nullopt;
    }
    // A missing file is an ordinary case, such as a page not painted yet, and is answered without
    // a log line.
    if (!Exists()) return std::nullopt;
    std::string error;
    auto bytes = ReadAll(FullPath(), &error);
    if (!bytes) Log::Error("Cannot read " + error);
    return bytes;
}

std::optional<Image> PersistentPath::GetTexture(TextureSaveFormat saveFormat) const {
    // Exists is false for an unsafe path as well; the inner test only decides whether that gets an
    // error line.
    if (!Exists()) {
        if (!m_Safe) Log::Errorf("Refused to read \"{}\": the path leaves the data folder", m_LocalPath);
        return std::nullopt;
    }
    // Without a size a raw file cannot be laid out, so an existing one is answered with a 2 x 2
    // image. Callers that want the real picture use the overload with a size.
    if (saveFormat == TextureSaveFormat::Raw) {
        Log::Error("Save format RAW only works with Size, please use GetTexture method with size");
        return Image(2, 2);
    }
    auto bytes = Data();
    if (!bytes) return std::nullopt;
    return Png::Decode(*bytes, FullPath().string());
}

std::optional<Image> PersistentPath::GetTexture(TextureSaveFormat saveFormat, Int2 size) const {
    if (!Exists()) {
        if (!m_Safe) Log::Errorf("Refused to read \"{}\": the path leaves the data folder", m_LocalPath);
        return std::nullopt;
    }
    // Here size decides how the bytes are read. For PNG data below it is only compared.
    if (saveFormat == TextureSaveFormat::Raw) return TextureUtil::ReadRaw(FullPath(), size);
    auto bytes = Data();
    if (!bytes) return std::nullopt;
    auto image = Png::Decode(*bytes, FullPath().string());
    // A mismatch is only a warning: a 400 x 300 picture where 400 x 400 was expected is still
    // returned, at its own size.
    if (image && (image->width() != size.x || image->height() != size.y))
        Log::Warningf("Picture {} is {} x {}, expected {} x {}", FullPath().string(), image->width(),
                      image->height(), size.x, size.y);
    return image;
}

// --- StreamingPath ---

StreamingPath::StreamingPath(std::string relativePath)
    : m_LocalPath(std::move(relativePath)), m_Safe(Paths::IsSafeRelative(m_LocalPath)) {}

// Kept as a URL, not as a file path, so disk access has to go through LocalFileOfUrl first.
const std::string& StreamingPath::FullPath() const {
    if (!m_FullPath)
        m_FullPath = m_Safe ? PathUtil::AddPrefixToStreamingAssetPathIfNeeded(Paths::Asset(m_LocalPath).string())
                            : std::string();
    return *m_FullPath;
}

namespace {
// The packaged folder is a plain folder on the desktop: "file://" URLs are
// read from disk; any other scheme cannot be loaded here.
std::optional<std::filesystem::path> LocalFileOfUrl(const std::string& url) {
    constexpr std::string_view prefix = "file://";
    if (url.rfind(prefix, 0) == 0) return std::filesystem::path(url.substr(prefix.size()));
    if (url.find("://") != std::string::npos) return std::nullopt;
    return std::filesystem::path(url);
}
}  // namespace

bool StreamingPath::Exists() const {
    if (!m_Safe) return false;
    auto file = LocalFileOfUrl(FullPath());
    std::error_code ec;
    // The optional is tested first, so an unsupported scheme counts as not existing.
    return file && std::filesystem::is_regular_file(*file, ec);
}

// Unlike GetTexture it does not test Exists first, so a direct call for a missing file writes a
// log line.
std::optional<std::vector<uint8_t>> StreamingPath::Data() const {
    if (!m_Safe) {
        Log::Info("www error refused \"" + m_LocalPath + "\": the path leaves the assets folder");
        return std::nullopt;
    }
    auto file = LocalFileOfUrl(FullPath());
    if (!file) {
        Log::Info("www error unsupported URL " + FullPath());
        return std::nullopt;
    }
    std::string error;
    auto bytes = ReadAll(*file, &error);
    if (!bytes) Log::Info("www error " + error);
    return bytes;
}

std::optional<Image> StreamingPath::GetTexture() const {
    // Packaged pictures may be absent, for instance a page without a region picture; leaving here
    // keeps that silent.
    if (!Exists()) return std::nullopt;
    auto bytes = Data();
    if (!bytes) return std::nullopt;
    return Png::Decode(*bytes, "StreamingPath " + m_LocalPath);
}

// --- PageConfigPathInfo ---

PageConfigPathInfo::PageConfigPathInfo(PagePath pagePath) : m_PagePath(std::move(pagePath)) {}

// The extension is appended to the page path as text, without a separator and without the version,
// so all versions of a page share the packaged pictures.
const StreamingPath& PageConfigPathInfo::OutlinePath() const {
    if (!m_Outline) m_Outline.emplace(m_PagePath.Path + OutlineExtension);
    return *m_Outline;
}
const StreamingPath& PageConfigPathInfo::RegionPath() const {
    if (!m_Region) m_Region.emplace(m_PagePath.Path + RegionExtension);
    return *m_Region;
}
const StreamingPath& PageConfigPathInfo::OriginalIconPath() const {
    if (!m_OriginalIcon) m_OriginalIcon.emplace(m_PagePath.Path + IconExtension);
    return *m_OriginalIcon;
}
// Lies in the version's folder, so raising a page's version leaves the earlier icon behind and
// starts with none.
const PersistentPath& PageConfigPathInfo::UserIconPath() const {
    if (!m_UserIcon) m_UserIcon.emplace(PathUtil::Combine({m_PagePath.FullLocalPath(), UserIconName}));
    return *m_UserIcon;
}
// Follows the version in the same way: version 2 does not see a picture saved under version 1.
const PersistentPath& PageConfigPathInfo::UserChangesPath() const {
    if (!m_UserChanges) m_UserChanges.emplace(PathUtil::Combine({m_PagePath.FullLocalPath(), UserChangesName}));
    return *m_UserChanges;
}
const StreamingPath& FullPageConfigPathInfo::StartImagePath() const {
    if (!m_Start) m_Start.emplace(pagePath().Path + StartImageExtension);
    return *m_Start;
}

}  // namespace kivvo
