// The file steps an atomic write is made of, behind an interface so tests can
// make any one of them fail.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kivvo {

class IFileOperations {
public:
    virtual ~IFileOperations() = default;
    // Creates or truncates `path` for writing; returns a descriptor or -1.
    virtual int OpenForWrite(const std::filesystem::path& path) = 0;
    // Writes all of `size` bytes; false on any short or failed write.
    virtual bool Write(int fd, const void* data, size_t size) = 0;
    // Flushes the file's data to the disk.
    virtual bool Sync(int fd) = 0;
    virtual bool Close(int fd) = 0;
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Flushes a folder's entries (makes a rename durable).
    virtual bool SyncDirectory(const std::filesystem::path& dir) = 0;
    virtual bool Remove(const std::filesystem::path& path) = 0;
};

// POSIX implementation.
class PosixFileOperations : public IFileOperations {
public:
    int OpenForWrite(const std::filesystem::path& path) override;
    bool Write(int fd, const void* data, size_t size) override;
    bool Sync(int fd) override;
    bool Close(int fd) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool SyncDirectory(const std::filesystem::path& dir) override;
    bool Remove(const std::filesystem::path& path) override;

    static PosixFileOperations& Shared();
};

// For kill tests: the process kills itself (SIGKILL) at the `step`-th file
// step of PosixFileOperations from now on (open, write, flush, close, rename,
// folder flush; at a write it dies after half the data), counting the steps
// of every file on every thread. 0 or less: never (the default).
void SetKillAtFileStep(int64_t step);
// For full-disk tests where no small file system can be mounted: from now on
// PosixFileOperations takes `bytes` more bytes of writes in all, then every
// write fails as on a full disk (ENOSPC). Negative: no limit (the default).
void SetDiskSpaceForTests(int64_t bytes);

// Writes `size` bytes to `path` atomically: a temporary file in the same
// folder, written, flushed, renamed over the target, folder flushed. On any
// failure the temporary file is removed, the old target is left as it was,
// the failing step is logged and the answer is false. Creates missing folders.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size,
                     IFileOperations& ops = PosixFileOperations::Shared());
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text,
                     IFileOperations& ops = PosixFileOperations::Shared());

// Removes, in each folder and its sub-folders, the temporary files that
// WriteFileAtomic names as its own ("<target>.tmp-<pid>-<n>") and whose
// writer process is gone: what an interrupted write leaves behind. Files of a
// living process (this one included) are kept. One info line when any were
// removed; answers how many. Missing folders are skipped.
size_t RemoveStaleTemporaryFiles(const std::vector<std::filesystem::path>& folders);

// Reads a whole file; false (and `out` emptied) when it cannot be read.
bool ReadFile(const std::filesystem::path& path, std::string& out);

}  // namespace kivvo
