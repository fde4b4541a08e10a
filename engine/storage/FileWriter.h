// One background worker that writes files atomically, in the order asked.
// Writes to the same path therefore land in order; the worker is drained when
// the game quits, so a save in flight is never lost. Completion callbacks run
// on the main thread (DispatchCompleted, called once per frame, and Drain).
// A writer without a worker (where no thread can be started) writes in the
// call that queues, in the same order, and still answers at DispatchCompleted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/platform/Threads.h"
#include "engine/storage/FileOperations.h"

namespace kivvo {

class FileWriter {
public:
    using Bytes = std::vector<uint8_t>;
    // Makes the bytes on the worker (encoding off the main thread); none = failure.
    using Producer = std::function<std::optional<Bytes>()>;
    using Done = std::function<void(bool ok)>;

    // `worker`: false writes in the caller (the default where no thread can start).
    explicit FileWriter(IFileOperations& ops = PosixFileOperations::Shared(), bool worker = CanStartThreads());
    ~FileWriter();  // drains
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void Write(std::filesystem::path path, Bytes bytes, Done done = nullptr);
    void Write(std::filesystem::path path, Producer producer, Done done = nullptr);
    // Deletes `path` in its turn, after every write queued before it (a
    // missing file counts as done). Joins an open chain like a write.
    void Remove(std::filesystem::path path, Done done = nullptr);
    // Blocks until every queued write is on disk, then runs their callbacks.
    void Drain();
    // Runs the callbacks of finished writes (main thread).
    void DispatchCompleted();
    size_t Pending() const;

    void SetFileOperations(IFileOperations& ops);

    // The game's writer.
    static FileWriter& Shared();

    struct ChainState;
    // Files that belong together (a picture and its icon). While a chain is
    // open, the writes its thread queues on this writer go to disk only if
    // every earlier write of the chain succeeded; after a failure the rest
    // are skipped with a log line each. `done` (may be null) runs on the main
    // thread with the chain's outcome once it is closed (destroyed) and its
    // last write finished or was skipped. One chain open at a time per writer.
    class Chain {
    public:
        Chain(FileWriter& writer, Done done);
        ~Chain();
        Chain(const Chain&) = delete;
        Chain& operator=(const Chain&) = delete;

    private:
        FileWriter& m_Writer;
        std::shared_ptr<ChainState> m_State;
    };

private:
    struct Job {
        std::filesystem::path path;
        Producer producer;
        Done done;
        std::shared_ptr<ChainState> chain;
        bool remove = false;
    };
    void Queue(Job job);
    // On the worker: makes the bytes and writes them; false on any failure.
    static bool WriteJob(Job& job, IFileOperations& ops);
    void Run();
    // Under `lock` with a job queued: takes the first and writes it (unlocking meanwhile).
    void WriteFirst(std::unique_lock<std::mutex>& lock);
    // No worker: writes what is queued, unless a write in progress here will.
    void WriteQueuedHere();
    // Under m_Mutex: one write of `chain` ended.
    void ChainWriteEnded(ChainState& chain, bool ok);

    IFileOperations* m_Ops;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Job> m_Queue;
    std::vector<std::pair<Done, bool>> m_Finished;
    size_t m_InFlight = 0;
    bool m_Stop = false;
    std::shared_ptr<ChainState> m_OpenChain;
    std::thread::id m_OpenChainThread;
    bool m_WritingHere = false;
    std::thread m_Thread;
};

}  // namespace kivvo
