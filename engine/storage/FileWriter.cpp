// Ordered background writer.
#include "engine/storage/FileWriter.h"

#include "engine/log/Log.h"

namespace kivvo {

// Queues writes and deletions as jobs and runs them one at a time, first in, first out, on a
// worker thread or, without one, in the calling thread. Each finished job leaves its callback and
// result in m_Finished, and DispatchCompleted runs them later in the thread that calls it. m_Mutex
// guards the queue, the counters and the chain state, and is released during disk work and
// callbacks. Jobs queued while a Chain is open share one ChainState, which counts the unfinished
// ones and remembers a failure.
struct FileWriter::ChainState {
    Done done;
    size_t pending = 0;
    bool failed = false;
    bool closed = false;
};

namespace {

bool RemoveFile(const std::filesystem::path& path, IFileOperations& ops) {
    std::error_code ec;
    if (ops.Remove(path) || !std::filesystem::exists(path, ec)) return true;
    Log::Errorf("Could not delete {}", path.string());
    return false;
}

}  // namespace

bool FileWriter::WriteJob(Job& job, IFileOperations& ops) {
    std::optional<Bytes> bytes;
    // An exception leaving the worker's thread function would end the process, so it becomes a
    // failed write here.
    try {
        bytes = job.producer ? job.producer() : std::nullopt;
    } catch (const std::exception& e) {
        Log::Errorf("Could not prepare {}: {}", job.path.string(), e.what());
    } catch (...) {
        Log::Errorf("Could not prepare {}: unknown error", job.path.string());
    }
    // What the producer holds (a copy of a picture) is let go before the
    // write counts as done, so a caller that drained may reuse it.
    job.producer = nullptr;
    // Only a missing result is a failure; an empty byte vector goes on and writes an empty file.
    if (!bytes) {
        Log::Errorf("Could not save {}: nothing to write", job.path.string());
        return false;
    }
    return WriteFileAtomic(job.path, bytes->data(), bytes->size(), ops);
}

FileWriter::FileWriter(IFileOperations& ops, bool worker) : m_Ops(&ops) {
    if (worker) m_Thread = std::thread([this] { Run(); });
}

FileWriter::~FileWriter() {
    Drain();
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
}

void FileWriter::Write(std::filesystem::path path, Bytes bytes, Done done) {
    // std::function needs a copyable callable, hence the shared pointer. The bytes are moved out,
    // so this producer is good for one call.
    auto shared = std::make_shared<Bytes>(std::move(bytes));
    Write(std::move(path), Producer([shared]() -> std::optional<Bytes> { return std::move(*shared); }),
          std::move(done));
}

void FileWriter::Write(std::filesystem::path path, Producer producer, Done done) {
    Queue({std::move(path), std::move(producer), std::move(done), nullptr});
}

void FileWriter::Remove(std::filesystem::path path, Done done) {
    Queue({std::move(path), nullptr, std::move(done), nullptr, true});
}

void FileWriter::Queue(Job job) {
    {
        std::lock_guard lock(m_Mutex);
        // The thread check keeps writes queued by other threads out of the chain.
        if (m_OpenChain && m_OpenChainThread == std::this_thread::get_id()) {
            job.chain = m_OpenChain;
            ++job.chain->pending;
        }
        m_Queue.push_back(std::move(job));
        ++m_InFlight;
    }
    if (m_Thread.joinable()) m_Wake.notify_one();
    else WriteQueuedHere();
}

void FileWriter::WriteQueuedHere() {
    std::unique_lock lock(m_Mutex);
    // A producer that queues another write: the loop below takes it next.
    if (m_WritingHere) return;
    m_WritingHere = true;
    while (!m_Queue.empty()) WriteFirst(lock);
    m_WritingHere = false;
}

void FileWriter::ChainWriteEnded(ChainState& chain, bool ok) {
    if (!ok) chain.failed = true;
    --chain.pending;
    // The outcome is reported by whichever comes last, the final job or the closing of the chain.
    // With two writes and one done before closing, pending goes 2, 1, then 0 here; if both end
    // earlier, the destructor of Chain reports instead.
    if (chain.closed && chain.pending == 0) m_Finished.emplace_back(std::move(chain.done), !chain.failed);
}

FileWriter::Chain::Chain(FileWriter& writer, Done done) : m_Writer(writer), m_State(std::make_shared<ChainState>()) {
    m_State->done = std::move(done);
    std::lock_guard lock(writer.m_Mutex);
    if (writer.m_OpenChain) {
        Log::Error("A file chain was opened inside another one; its writes join the outer chain");
        // Without a state the inner destructor does nothing, so the outer chain stays open.
        m_State.reset();
        return;
    }
    writer.m_OpenChain = m_State;
    writer.m_OpenChainThread = std::this_thread::get_id();
}

FileWriter::Chain::~Chain() {
    if (!m_State) return;
    std::lock_guard lock(m_Writer.m_Mutex);
    m_Writer.m_OpenChain.reset();
    m_State->closed = true;
    if (m_State->pending == 0) m_Writer.m_Finished.emplace_back(std::move(m_State->done), !m_State->failed);
}

void FileWriter::Run() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
        // Waking with an empty queue means m_Stop is set; queued jobs are still carried out before
        // the worker leaves.
        if (m_Queue.empty()) return;
        WriteFirst(lock);
    }
}

void FileWriter::WriteFirst(std::unique_lock<std::mutex>& lock) {
    Job job = std::move(m_Queue.front());
    m_Queue.pop_front();
    if (job.chain && job.chain->failed) {
        Log::Errorf("Not saving {}: an earlier file of the same save failed", job.path.string());
        m_Finished.emplace_back(std::move(job.done), false);
        // A skipped job is counted off as well, or pending would never reach 0 and the chain's
        // callback would not run.
        ChainWriteEnded(*job.chain, false);
        --m_InFlight;
        m_Idle.notify_all();
        return;
    }
    // Read under the lock, since SetFileOperations may change the pointer.
    IFileOperations* ops = m_Ops;
    lock.unlock();
    const bool ok = job.remove ? RemoveFile(job.path, *ops) : WriteJob(job, *ops);
    lock.lock();
    // Stored before m_InFlight drops, so a Drain that sees 0 also finds this callback.
    m_Finished.emplace_back(std::move(job.done), ok);
    if (job.chain) ChainWriteEnded(*job.chain, ok);
    --m_InFlight;
    m_Idle.notify_all();
}

void FileWriter::Drain() {
    {
        std::unique_lock lock(m_Mutex);
        m_Idle.wait(lock, [this] { return m_InFlight == 0; });
    }
    DispatchCompleted();
}

void FileWriter::DispatchCompleted() {
    std::vector<std::pair<Done, bool>> finished;
    {
        std::lock_guard lock(m_Mutex);
        // Swapped out so callbacks run without the lock and may queue further writes; the mutex is
        // not recursive.
        finished.swap(m_Finished);
    }
    for (auto& [done, ok] : finished)
        if (done) done(ok);
}

size_t FileWriter::Pending() const {
    std::lock_guard lock(m_Mutex);
    return m_InFlight;
}

void FileWriter::SetFileOperations(IFileOperations& ops) {
    // Jobs already queued finish with the old operations, and their callbacks run here.
    Drain();
    std::lock_guard lock(m_Mutex);
    m_Ops = &ops;
}

FileWriter& FileWriter::Shared() {
    static FileWriter writer;
    return writer;
}

}  // namespace kivvo
