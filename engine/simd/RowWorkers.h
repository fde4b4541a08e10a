// A small pool of worker threads for splitting a picture's rows into bands.
//
// The workers are started with the pool, parked between jobs (no thread is
// made per frame) and joined when the pool goes. One job at a time: the
// calling thread takes the first band itself and returns when every band is
// done, so a pass can read what the previous one wrote. A job asked for while
// another thread's job runs is done on the calling thread alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace kivvo::simd {

class RowWorkers {
public:
    static constexpr int kMaxWorkers = 3;

    // `workers` threads besides the caller (clamped to 0..kMaxWorkers).
    explicit RowWorkers(int workers);
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    // min(usable cores − 1, kMaxWorkers); KIVVO_WORKERS=n asks for n (0: none);
    // 0 where no thread can start.
    static int DefaultCount();
    // The process's pool, started on first use with DefaultCount() workers.
    static RowWorkers& Shared();

    int workers() const { return m_Count; }
    // Bands the workers (not the callers) have done so far.
    long BandsOnWorkers() const { return m_OnWorkers.load(std::memory_order_relaxed); }

    // How many bands a pass over rows × columns pixels is worth: one (the
    // caller alone) for small jobs, where waking the workers costs more than it saves.
    int BandsFor(int rows, int columns) const;

    // body(y0, y1) over `bands` bands of rows [begin, end), each band starting
    // on a multiple of `align` (except the first); every row done once.
    template <typename F>
    void ForBands(int begin, int end, int bands, int align, F&& body) {
        if (end <= begin) return;
        using Body = std::remove_reference_t<F>;
        Band<Body> job{&body, begin, end, bands, align};
        Run(bands, &Band<Body>::Call, &job);
    }

    // Bounds of band k of `bands` over [begin, end), aligned as ForBands says.
    static int BandStart(int begin, int end, int bands, int align, int k);

private:
    template <typename F>
    struct Band {
        F* body;
        int begin, end, bands, align;
        static void Call(void* self, int k) {
            auto* b = static_cast<Band*>(self);
            const int y0 = BandStart(b->begin, b->end, b->bands, b->align, k);
            const int y1 = BandStart(b->begin, b->end, b->bands, b->align, k + 1);
            if (y0 < y1) (*b->body)(y0, y1);
        }
    };

    void Run(int bands, void (*fn)(void*, int), void* ctx);
    void Loop(int index);

    const int m_Count;  // set before the threads start: they read it
    std::vector<std::thread> m_Threads;
    std::mutex m_Busy;                  // held by the thread whose job runs
    std::atomic<uint32_t> m_Job{0};     // bumped to wake the workers
    std::atomic<int> m_Pending{0};      // workers yet to finish the current job
    std::atomic<bool> m_Stop{false};
    std::atomic<long> m_OnWorkers{0};
    // The current job, written before m_Job is bumped.
    void (*m_Fn)(void*, int) = nullptr;
    void* m_Ctx = nullptr;
    int m_Bands = 0;
};

}  // namespace kivvo::simd
