/*
 * Splits a pass over rows into bands that parked threads and the calling thread work through
 * together. Run publishes a job in plain fields, bumps m_Job to wake the threads in Loop, does its
 * own share and then waits until m_Pending falls to zero. The bump is what makes the fields
 * visible to the workers, so they must be written before it. m_Busy lets one job own the pool at a
 * time, and a caller that can't get it does its bands alone.
 */
#include "engine/simd/RowWorkers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/platform/Threads.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace kivvo::simd {

namespace {

// A band below this many pixels is not worth a worker.
constexpr long kMinBandPixels = 1L << 14;
// Jobs below this stay on the calling thread (a dirty rectangle's few rows).
constexpr long kMinThreadedPixels = 1L << 16;

int UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    // Counts the cores this process may run on, which can be fewer than the machine has.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
    return std::max(int(std::thread::hardware_concurrency()), 1);
}

}  // namespace

RowWorkers::RowWorkers(int workers) : m_Count(std::clamp(workers, 0, kMaxWorkers)) {
    m_Threads.reserve(size_t(m_Count));
    for (int i = 0; i < m_Count; ++i) m_Threads.emplace_back([this, i] { Loop(i); });
}

RowWorkers::~RowWorkers() {
    // Waits for a running job to end, then sets m_Stop before the bump, so a woken worker is sure
    // to see it.
    std::lock_guard lock(m_Busy);
    m_Stop.store(true, std::memory_order_relaxed);
    m_Job.fetch_add(1, std::memory_order_release);
    m_Job.notify_all();
    for (std::thread& t : m_Threads) t.join();
}

int RowWorkers::DefaultCount() {
    if (!CanStartThreads()) return 0;
    if (const char* env = std::getenv("KIVVO_WORKERS"); env && *env) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        // "8" gives kMaxWorkers; "2x" or "-1" falls through to the core count.
        if (end && *end == '\0' && n >= 0) return int(std::min<long>(n, kMaxWorkers));
    }
    return std::min(UsableCores() - 1, kMaxWorkers);
}

RowWorkers& RowWorkers::Shared() {
    static RowWorkers pool(DefaultCount());
    return pool;
}

int RowWorkers::BandsFor(int rows, int columns) const {
    const long pixels = long(std::max(rows, 0)) * long(std::max(columns, 0));
    if (m_Count == 0 || pixels < kMinThreadedPixels) return 1;
    // With 3 workers, 256 × 256 = 65536 pixels gives 65536 / 16384 = 4 bands, one per thread.
    return int(std::clamp<long>(pixels / kMinBandPixels, 1, long(m_Count) + 1));
}

int RowWorkers::BandStart(int begin, int end, int bands, int align, int k) {
    if (k <= 0) return begin;
    if (k >= bands) return end;
    const int at = begin + int(long(end - begin) * k / bands);
    const int a = std::max(align, 1);
    // Rows 0..100 in 3 bands aligned to 8 start at 0, 32 (from 33) and 64 (from 66). The second
    // modulo keeps rounding downwards for negative rows.
    const int down = at - ((at % a) + a) % a;  // the multiple of a at or below
    return std::clamp(down, begin, end);
}

void RowWorkers::Run(int bands, void (*fn)(void*, int), void* ctx) {
    std::unique_lock lock(m_Busy, std::try_to_lock);
    if (!lock.owns_lock() || m_Count == 0 || bands <= 1) {
        for (int k = 0; k < std::max(bands, 1); ++k) fn(ctx, k);
        return;
    }
    const int workers = m_Count;
    m_Fn = fn;
    m_Ctx = ctx;
    m_Bands = bands;
    // Counts all workers, even those that get no band.
    m_Pending.store(workers, std::memory_order_relaxed);
    m_Job.fetch_add(1, std::memory_order_release);
    m_Job.notify_all();
    // Thread t (0: the caller, 1..: the workers) does bands t, t + threads, ...
    for (int k = 0; k < bands; k += workers + 1) fn(ctx, k);
    for (int left; (left = m_Pending.load(std::memory_order_acquire)) != 0;) m_Pending.wait(left, std::memory_order_acquire);
}

void RowWorkers::Loop(int index) {
    uint32_t seen = 0;
    for (;;) {
        m_Job.wait(seen, std::memory_order_acquire);
        seen = m_Job.load(std::memory_order_acquire);
        if (m_Stop.load(std::memory_order_relaxed)) return;
        // Every worker answers every job, so the job's fields are not
        // rewritten while one of them may still read them.
        const int step = m_Count + 1;
        // With 3 workers, index 0 takes bands 1, 5, 9.
        for (int k = index + 1; k < m_Bands; k += step) {
            m_Fn(m_Ctx, k);
            m_OnWorkers.fetch_add(1, std::memory_order_relaxed);
        }
        if (m_Pending.fetch_sub(1, std::memory_order_acq_rel) == 1) m_Pending.notify_one();
    }
}

}  // namespace kivvo::simd
