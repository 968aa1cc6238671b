// The job's worker threads: every task once, one thread as the plain loop on the job's thread,
// a stop that ends long tasks at once, and the thread count from the option.
#include <gtest/gtest.h>
#include <stdint.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "jobs/pool.h"
#include "platform/cpus.h"
#include "settings/options.h"

namespace {

struct Record {
    std::vector<std::atomic<int>> runs;
    std::vector<uint32_t> order;             // filled only by one-thread runs
    std::thread::id job_thread;
    std::atomic<bool> wait_elsewhere{false};
    std::atomic<int> waits{0};
    int stop_at_wait = -1;                   // wait() answers stop from this call on
    bool long_tasks = false;                 // tasks run until the stop, or ten seconds
    explicit Record(uint32_t n) : runs(n), job_thread(std::this_thread::get_id()) {}
};

void work(void *ctx, uint32_t i) {
    Record *r = static_cast<Record *>(ctx);
    r->runs[i]++;
    if (std::this_thread::get_id() == r->job_thread) r->order.push_back(i);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (r->long_tasks && !pool_stopping() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool wait(void *ctx) {
    Record *r = static_cast<Record *>(ctx);
    if (std::this_thread::get_id() != r->job_thread) r->wait_elsewhere = true;
    int n = r->waits++;
    return r->stop_at_wait < 0 || n < r->stop_at_wait;
}

}  // namespace

TEST(Pool, EveryTaskRunsOnceWhateverTheThreadCount) {
    for (uint32_t threads : {1u, 2u, 3u, 8u}) {
        for (uint32_t tasks : {0u, 1u, 5u, 1000u}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << tasks << " tasks");
            Record r(tasks);
            PoolJob job = {work, wait, &r, tasks};
            EXPECT_TRUE(pool_run(threads, job));
            for (uint32_t i = 0; i < tasks; i++)
                EXPECT_EQ(r.runs[i].load(), 1) << "task " << i;
            EXPECT_FALSE(r.wait_elsewhere) << "wait() must run on the job's thread";
            EXPECT_GE(r.waits.load(), 1);
            EXPECT_FALSE(pool_stopping());
        }
    }
}

TEST(Pool, OneThreadIsThePlainLoopOnTheJobsThread) {
    Record r(50);
    r.stop_at_wait = 20;   // the loop asks before every task
    PoolJob job = {work, wait, &r, 50};
    EXPECT_FALSE(pool_run(1, job));
    ASSERT_EQ(r.order.size(), 20u);
    for (uint32_t i = 0; i < 20; i++)
        EXPECT_EQ(r.order[i], i);
    EXPECT_TRUE(pool_stopping());
}

// A stop asked while every worker is in a long task ends them all within a fraction of a
// second, and no task is begun after it.
TEST(Pool, StopEndsRunningTasksAndSkipsTheRest) {
    for (uint32_t threads : {2u, 4u}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        Record r(100);
        r.long_tasks = true;
        r.stop_at_wait = 2;
        PoolJob job = {work, wait, &r, 100};
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(pool_run(threads, job));
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0) << "the workers did not see the stop";
        int begun = 0;
        for (auto &n : r.runs) begun += n.load();
        EXPECT_LE(begun, (int)threads) << "tasks were begun after the stop";
        EXPECT_TRUE(pool_stopping());
    }
}

TEST(Pool, ThreadCountComesFromTheOptionOrTheProcessors) {
    const struct { int flag; uint32_t threads; } cases[] = {
        {1, 1}, {3, 3}, {64, 64}, {128, POOL_MAX_THREADS},
    };
    for (const auto &c : cases) {
        threadflag = c.flag;
        EXPECT_EQ(pool_threads(), c.threads) << "threadflag " << c.flag;
    }
    threadflag = 0;
    EXPECT_GE(pf_cpu_count(), 1u);
    EXPECT_EQ(pool_threads(), pf_cpu_count());
    EXPECT_EQ(std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1u,
              pf_cpu_count());
}

// Between pool_begin and pool_end the same workers take job after job: every task still runs
// once, a stop still ends the running tasks, and a run with another thread count starts its own.
TEST(Pool, KeptWorkersRunJobAfterJob) {
    for (uint32_t threads : {2u, 5u}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        pool_begin(threads);
        for (int round = 0; round < 200; round++) {
            uint32_t tasks = round % 7 == 0 ? 1 : 3 + round % 40;
            Record r(tasks);
            PoolJob job = {work, wait, &r, tasks};
            ASSERT_TRUE(pool_run(round % 50 == 49 ? threads + 1 : threads, job));
            for (uint32_t i = 0; i < tasks; i++)
                ASSERT_EQ(r.runs[i].load(), 1) << "round " << round << ", task " << i;
            EXPECT_FALSE(r.wait_elsewhere);
        }
        Record r(100);
        r.long_tasks = true;
        r.stop_at_wait = 2;
        PoolJob job = {work, wait, &r, 100};
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(pool_run(threads, job));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        pool_end();
    }
}
