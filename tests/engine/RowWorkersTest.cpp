// The row-band worker pool: every row done exactly once, bands on the
// alignment asked for, small jobs kept on the caller, a second caller served
// while a job runs, and pools made and dropped over and over.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/simd/RowWorkers.h"

namespace kivvo::simd {
namespace {

// Checks how RowWorkers splits a range of rows into bands and shares them between its worker
// threads and the calling thread. ForBands returns only when the whole job is done, so the tests
// read their counters right after it without further waiting. Band bodies may run at the same time
// on several threads, hence the atomics and the mutex. The last test changes the process
// environment and puts it back.
TEST(RowWorkersTest, BandsCoverEveryRowOnceAndStartAligned) {
    struct Case {
        int workers, begin, end, bands, align;
    };
    // Includes odd and negative starts and ranges too short for the bands asked for: rows 0..2 on
    // alignment 2 have one aligned start, row 0, so only one band can hold rows.
    const Case cases[] = {
        {3, 0, 930, 4, 2}, {3, 1, 464, 4, 2}, {3, 7, 10, 4, 2}, {2, -5, 40, 3, 2}, {3, 0, 2, 4, 2}, {1, 0, 9, 2, 1},
        {0, 3, 50, 4, 2},  // no workers: the caller does all bands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, rows " << c.begin << ".." << c.end);
        RowWorkers pool(c.workers);
        // Indexed from c.begin, since a range may start at -5.
        std::vector<std::atomic<int>> done(size_t(c.end - c.begin));
        std::vector<int> starts;
        std::atomic<int> bands{0};
        std::mutex m;
        pool.ForBands(c.begin, c.end, c.bands, c.align, [&](int y0, int y1) {
            ++bands;
            {
                std::lock_guard lock(m);
                starts.push_back(y0);
            }
            for (int y = y0; y < y1; ++y) done[size_t(y - c.begin)].fetch_add(1);
        });
        for (int y = c.begin; y < c.end; ++y) EXPECT_EQ(done[size_t(y - c.begin)].load(), 1) << "row " << y;
        for (int s : starts) {
            // The first band starts where the range does, aligned or not: rows 7..10 start at 7.
            // Only the later bands must start on the alignment.
            if (s != c.begin) {
                // In C++ the remainder of a negative number is negative or zero, so the alignment
                // is added before the second remainder: row -3 on 2 gives -1, then 1.
                EXPECT_EQ(((s % c.align) + c.align) % c.align, 0) << "band at row " << s;
            }
        }
        EXPECT_LE(bands.load(), c.bands);
    }
}

TEST(RowWorkersTest, BigJobsUseTheWorkersAndSmallOnesStayOnTheCaller) {
    RowWorkers pool(3);
    EXPECT_EQ(pool.BandsFor(120, 250), 1) << "a dirty rectangle's rows";
    // Three workers and the caller make four bands.
    EXPECT_EQ(pool.BandsFor(930, 1322), 4);
    EXPECT_EQ(RowWorkers(0).BandsFor(930, 1322), 1);

    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    for (int frame = 0; frame < 50; ++frame)
        pool.ForBands(0, 930, 4, 2, [&](int, int) { elsewhere += std::this_thread::get_id() != caller; });
    // Of the four bands in each job the caller does exactly one, so three run elsewhere: 150 over
    // 50 jobs.
    EXPECT_EQ(elsewhere.load(), 50 * 3);
    EXPECT_EQ(pool.BandsOnWorkers(), 50 * 3);
}

TEST(RowWorkersTest, ASecondCallerWhileAJobRunsDoesItsBandsItself) {
    RowWorkers pool(2);
    std::atomic<bool> inside{false}, release{false};
    std::thread other([&] {
        // The band at row 0 spins until released, which keeps this job running while the main
        // thread asks for its own.
        pool.ForBands(0, 3, 3, 1, [&](int y0, int) {
            if (y0 != 0) return;
            inside = true;
            while (!release) std::this_thread::yield();
        });
    });
    while (!inside) std::this_thread::yield();
    const std::thread::id me = std::this_thread::get_id();
    // Plain ints are enough here because all three bands are expected on this thread.
    int mine = 0, rows = 0;
    // This call must finish while the first job is still held. If it waited for that job, release
    // would never be set and the test would hang.
    pool.ForBands(0, 10, 3, 1, [&](int y0, int y1) {
        mine += std::this_thread::get_id() == me;
        rows += y1 - y0;
    });
    release = true;
    other.join();
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(rows, 10);
}

TEST(RowWorkersTest, PoolsComeAndGoWithAndWithoutJobs) {
    // Pools of one to three workers in turn; the even rounds drop the pool without giving it a
    // job.
    for (int i = 0; i < 200; ++i) {
        RowWorkers pool(1 + i % 3);
        std::atomic<int> rows{0};
        if (i % 2) pool.ForBands(0, 64, 4, 2, [&](int y0, int y1) { rows += y1 - y0; });
        EXPECT_EQ(rows.load(), i % 2 ? 64 : 0);
    }
}

TEST(RowWorkersTest, DefaultCountFollowsTheCoresAndTheEnvironment) {
    const char* old = std::getenv("KIVVO_WORKERS");
    // Copied at once, because setenv and unsetenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("KIVVO_WORKERS", "0", 1);
    EXPECT_EQ(RowWorkers::DefaultCount(), 0);
    ::setenv("KIVVO_WORKERS", "9", 1);
    // A count above the limit is cut down to kMaxWorkers.
    EXPECT_EQ(RowWorkers::DefaultCount(), RowWorkers::kMaxWorkers);
    ::unsetenv("KIVVO_WORKERS");
    const int n = RowWorkers::DefaultCount();
    EXPECT_GE(n, 0);
    EXPECT_LE(n, RowWorkers::kMaxWorkers);
    if (std::thread::hardware_concurrency() == 1) {
        EXPECT_EQ(n, 0);
    }
    // A variable that was not set before needs nothing here, since it has just been unset.
    if (old) ::setenv("KIVVO_WORKERS", saved.c_str(), 1);
}

}  // namespace
}  // namespace kivvo::simd
