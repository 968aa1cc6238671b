// The job's worker threads: tasks are handed out by a shared counter; the job's thread waits for
// the workers with a short timeout so that it can report progress and pass on a stop request.
#include "jobs/pool.h"

#include <atomic>

#include "platform/cpus.h"
#include "settings/options.h"

namespace {

std::atomic<bool> stopping{false};

// What the workers share while a job runs.
struct Shared {
    const PoolJob *job;
    std::atomic<uint32_t> next{0};
};

void worker(void *p) {
    Shared *s = static_cast<Shared *>(p);
    for (;;) {
        uint32_t i = s->next.fetch_add(1);
        if (i >= s->job->tasks || stopping.load()) break;
        s->job->work(s->job->ctx, i);
    }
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
    if (threads <= 1 || job.tasks == 0) {
        bool ok = run_here(job);
        stopping.store(!ok);
        return ok;
    }
    Shared s;
    s.job = &job;
    if (threads > job.tasks) threads = job.tasks;
    PfThreadGroup group;
    bool ok = true;
    if (!pf_threads_start(&group, threads, worker, &s)) {
        // No threads to be had: any that started have taken their tasks and ended; the job's
        // thread takes what is left, each task still once.
        worker(&s);
    }
    // wait() runs once as soon as the workers start, so that the job's thread can do its own
    // share of the work meanwhile, then every few milliseconds.
    for (;;) {
        if (ok && !job.wait(job.ctx)) {
            ok = false;
            stopping.store(true);
        }
        if (pf_threads_wait(&group, 20)) break;
    }
    if (ok && !job.wait(job.ctx)) {
        ok = false;
        stopping.store(true);
    }
    return ok;
}
