// POSIX file steps and the atomic write built from them.
#include "engine/storage/FileOperations.h"

#if defined(__EMSCRIPTEN__)
#include "engine/storage/web/BrowserStorage.h"
#endif

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace kivvo {

namespace fs = std::filesystem;

namespace {
// Steps left before the process kills itself; negative: never (see SetKillAtFileStep).
std::atomic<int64_t> s_KillCountdown{-1};

// True when this step is the one to die at.
bool IsKillStep() {
    if (s_KillCountdown.load(std::memory_order_relaxed) < 0) return false;
    return s_KillCountdown.fetch_sub(1) == 1;
}

[[noreturn]] void KillNow() {
    ::raise(SIGKILL);
    std::abort();
}

void KillPoint() {
    if (IsKillStep()) KillNow();
}
}  // namespace

void SetKillAtFileStep(int64_t step) { s_KillCountdown.store(step > 0 ? step : -1); }

namespace {
// Bytes the disk still takes, when limited (see SetDiskSpaceForTests).
std::atomic<bool> s_DiskLimited{false};
std::atomic<int64_t> s_DiskSpace{0};

// False when `size` more bytes do not fit; takes them when they do.
bool TakeDiskSpace(size_t size) {
    if (!s_DiskLimited.load(std::memory_order_relaxed)) return true;
    int64_t left = s_DiskSpace.load();
    do {
        if (left < int64_t(size)) return false;
    } while (!s_DiskSpace.compare_exchange_weak(left, left - int64_t(size)));
    return true;
}
}  // namespace

void SetDiskSpaceForTests(int64_t bytes) {
    s_DiskSpace.store(bytes);
    s_DiskLimited.store(bytes >= 0);
}

int PosixFileOperations::OpenForWrite(const fs::path& path) {
    KillPoint();
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool PosixFileOperations::Write(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    if (IsKillStep()) {
        // Dies half-way through the data: what a kill mid-write leaves.
        ssize_t n = ::write(fd, p, size / 2);
        (void)n;
        KillNow();
    }
    if (!TakeDiskSpace(size)) {
        errno = ENOSPC;
        return false;
    }
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool PosixFileOperations::Sync(int fd) {
    KillPoint();
    return ::fsync(fd) == 0;
}

bool PosixFileOperations::Close(int fd) {
    KillPoint();
    return ::close(fd) == 0;
}

bool PosixFileOperations::Rename(const fs::path& from, const fs::path& to) {
    KillPoint();
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileOperations::SyncDirectory(const fs::path& dir) {
    KillPoint();
#if defined(__EMSCRIPTEN__)
    // A browser's folders live in memory: the rename is durable once the
    // data folder reaches IndexedDB, which the main thread starts next frame.
    (void)dir;
    BrowserStorage::RequestSync();
    return true;
#endif
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool PosixFileOperations::Remove(const fs::path& path) { return ::unlink(path.c_str()) == 0; }

PosixFileOperations& PosixFileOperations::Shared() {
    static PosixFileOperations ops;
    return ops;
}

bool WriteFileAtomic(const fs::path& path, const void* data, size_t size, IFileOperations& ops) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::path dir = path.parent_path();
    // The error is not looked at here: if the folder is still missing, opening the temporary file
    // fails and is logged.
    if (!dir.empty()) fs::create_directories(dir, ec);
    fs::path tmp = path;
    // The process id separates processes and the counter separates writes within one, giving names
    // such as "save.json.tmp-4711-0". Staying in the target's folder keeps the rename on one file
    // system.
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    auto fail = [&](const char* step, int fd) {
        // Saved first, because closing and removing can change errno before it is logged.
        int err = errno;
        if (fd >= 0) ops.Close(fd);
        ops.Remove(tmp);
        Log::Errorf("Could not save {}: {} failed ({})", path.string(), step, std::strerror(err));
        return false;
    };
    int fd = ops.OpenForWrite(tmp);
    if (fd < 0) return fail("create", -1);
    if (!ops.Write(fd, data, size)) return fail("write", fd);
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on an incomplete file.
    if (!ops.Sync(fd)) return fail("flush", fd);
    // From here on fail gets -1, since a descriptor must not be closed twice.
    if (!ops.Close(fd)) return fail("close", -1);
    if (!ops.Rename(tmp, path)) return fail("rename", -1);
    if (!ops.SyncDirectory(dir)) {
        // The new file is in place; only its durability across a power cut is unsure.
        Log::Errorf("Could not save {}: flushing the folder failed ({})", path.string(), std::strerror(errno));
        return false;
    }
    return true;
}

bool WriteFileAtomic(const fs::path& path, const std::string& text, IFileOperations& ops) {
    return WriteFileAtomic(path, text.data(), text.size(), ops);
}

namespace {

// The writer's pid in a temporary name of ours, or 0 when the name is not one.
pid_t TemporaryWriter(const std::string& name) {
    // The last marker counts, as the target's own name may contain one. "save.json.tmp-4711-3"
    // leaves "4711-3" and answers 4711; "save.tmp-old" answers 0.
    const size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return 0;
    const std::string rest = name.substr(at + 5);
    const size_t dash = rest.find('-');
    auto digits = [](const std::string& t) {
        // Ten digits at most keep stoll from overflowing; the range check below then rejects
        // values too large for a pid.
        return !t.empty() && t.size() <= 10 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
    const long long pid = std::stoll(rest.substr(0, dash));
    return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

bool IsProcessAlive(pid_t pid) {
    if (pid == ::getpid()) return true;
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs
    // to someone else.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

size_t RemoveStaleTemporaryFiles(const std::vector<fs::path>& folders) {
    size_t removed = 0;
    uintmax_t bytes = 0;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        // Links are not followed: only files inside the folder are ours to remove.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Entries directly in the folder have depth 0, so files down to depth 8 are examined
            // and deeper folders are not entered.
            if (it.depth() > 8) {
                it.disable_recursion_pending();
                continue;
            }
            std::error_code fileEc;
            // Links are tested first because is_regular_file looks at what a link points to.
            if (it->is_symlink(fileEc) || !it->is_regular_file(fileEc)) continue;
            const pid_t writer = TemporaryWriter(it->path().filename().string());
            if (writer == 0 || IsProcessAlive(writer)) continue;
            // Asked before the removal, when there is still a file to measure; an unknown size
            // adds nothing to the total.
            const uintmax_t size = it->file_size(fileEc);
            if (fs::remove(it->path(), fileEc)) {
                ++removed;
                bytes += size == static_cast<uintmax_t>(-1) ? 0 : size;
            }
        }
    }
    if (removed > 0)
        Log::Infof("Removed {} temporary file{} of interrupted saves ({} KB)", removed, removed == 1 ? "" : "s",
                   (bytes + 1023) / 1024);
    return removed;
}

bool ReadFile(const fs::path& path, std::string& out) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Copying an empty file sets the fail flag on ss, not on in, so it counts as read and gives an
    // empty string.
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

}  // namespace kivvo
