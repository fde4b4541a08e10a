// One background worker that writes files atomically, in the order asked.
// Writes to the same path therefore land in order; the worker is drained when
// the game quits, so a save in flight is never lost. Completion callbacks run
// on the main thread (DispatchCompleted, called once per frame, and Drain).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/storage/FileOperations.h"

namespace kivvo {

class FileWriter {
public:
    using Bytes = std::vector<uint8_t>;
    // Makes the bytes on the worker (encoding off the main thread); none = failure.
    using Producer = std::function<std::optional<Bytes>()>;
    using Done = std::function<void(bool ok)>;

    explicit FileWriter(IFileOperations& ops = PosixFileOperations::Shared());
    ~FileWriter();  // drains
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void Write(std::filesystem::path path, Bytes bytes, Done done = nullptr);
    void Write(std::filesystem::path path, Producer producer, Done done = nullptr);
    // Blocks until every queued write is on disk, then runs their callbacks.
    void Drain();
    // Runs the callbacks of finished writes (main thread).
    void DispatchCompleted();
    size_t Pending() const;

    void SetFileOperations(IFileOperations& ops);

    // The game's writer.
    static FileWriter& Shared();

private:
    struct Job {
        std::filesystem::path path;
        Producer producer;
        Done done;
    };
    void Run();

    IFileOperations* m_Ops;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Job> m_Queue;
    std::vector<std::pair<Done, bool>> m_Finished;
    size_t m_InFlight = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};

}  // namespace kivvo
