// The job's worker threads: tasks are handed out by a shared counter; the job's thread waits on
// a condition with a short timeout so that it can report progress and pass on a stop request.
#include "jobs/pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cpus.h"
#include "settings/options.h"

namespace {

std::atomic<bool> stopping{false};

// What the workers share while a job runs.
struct Shared {
    const PoolJob *job;
    std::atomic<uint32_t> next{0};
    std::mutex lock;
    std::condition_variable done;
    uint32_t running = 0;
};

void worker(Shared *s) {
    for (;;) {
        uint32_t i = s->next.fetch_add(1);
        if (i >= s->job->tasks || stopping.load()) break;
        s->job->work(s->job->ctx, i);
    }
    std::lock_guard<std::mutex> hold(s->lock);
    if (--s->running == 0) s->done.notify_one();
}

bool run_here(const PoolJob &job) {
    for (uint32_t i = 0; i < job.tasks; i++) {
        if (!job.wait(job.ctx)) return false;
        job.work(job.ctx, i);
    }
    return job.wait(job.ctx);
}

}  // namespace

uint32_t pool_threads() {
    uint32_t n = threadflag > 0 ? static_cast<uint32_t>(threadflag) : pf_cpu_count();
    return n < POOL_MAX_THREADS ? n : static_cast<uint32_t>(POOL_MAX_THREADS);
}

bool pool_stopping() { return stopping.load(); }

bool pool_run(uint32_t threads, const PoolJob &job) {
    stopping.store(false);
    if (threads <= 1 || job.tasks <= 1) {
        bool ok = run_here(job);
        stopping.store(!ok);
        return ok;
    }
    Shared s;
    s.job = &job;
    if (threads > job.tasks) threads = job.tasks;
    s.running = threads;
    std::vector<std::thread> workers;
    for (uint32_t t = 0; t < threads; t++)
        workers.emplace_back(worker, &s);
    bool ok = true;
    // wait() runs once as soon as the workers start, so that the job's thread can do its own
    // share of the work meanwhile, then every few milliseconds.
    for (;;) {
        if (ok && !job.wait(job.ctx)) {
            ok = false;
            stopping.store(true);
        }
        std::unique_lock<std::mutex> hold(s.lock);
        if (s.running == 0) break;
        s.done.wait_for(hold, std::chrono::milliseconds(20));
    }
    for (std::thread &t : workers)
        t.join();
    if (ok && !job.wait(job.ctx)) {
        ok = false;
        stopping.store(true);
    }
    return ok;
}
