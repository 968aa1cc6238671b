// The job's worker threads: tasks are handed out by a shared counter; the job's thread waits for
// the workers with a short timeout so that it can report progress and pass on a stop request.
// Between pool_begin and pool_end the workers stay alive, woken for each job by a semaphore.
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

// The workers kept between pool_begin and pool_end. Each job releases one pass per worker (at
// most one per task): a pass takes tasks until none are left, and the last pass to end says so.
struct Team {
    uint32_t threads = 0;   // 0: none kept
    uint32_t depth = 0;     // pool_begin calls not yet ended
    PfThreadGroup group;
    PfSemaphore go, done;
    const PoolJob *job = nullptr;
    bool quit = false;
    std::atomic<uint32_t> next{0};
    std::atomic<uint32_t> passes{0};
};

Team team;

void team_worker(void *) {
    for (;;) {
        pf_semaphore_wait(&team.go, PF_WAIT_FOREVER);
        if (team.quit) return;
        for (;;) {
            uint32_t i = team.next.fetch_add(1);
            if (i >= team.job->tasks || stopping.load()) break;
            team.job->work(team.job->ctx, i);
        }
        if (team.passes.fetch_sub(1) == 1) pf_semaphore_release(&team.done, 1);
    }
}

// Runs the job on the kept workers; the job's thread reports meanwhile.
bool team_run(const PoolJob &job) {
    uint32_t passes = team.threads < job.tasks ? team.threads : job.tasks;
    team.job = &job;
    team.next.store(0);
    team.passes.store(passes);
    pf_semaphore_release(&team.go, passes);
    bool ok = true;
    for (;;) {
        if (ok && !job.wait(job.ctx)) {
            ok = false;
            stopping.store(true);
        }
        if (pf_semaphore_wait(&team.done, 20)) break;
    }
    if (ok && !job.wait(job.ctx)) {
        ok = false;
        stopping.store(true);
    }
    return ok;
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

void pool_begin(uint32_t threads) {
    if (team.depth++ > 0 || threads <= 1) return;
    if (!pf_semaphore_make(&team.go)) return;
    if (!pf_semaphore_make(&team.done) ||
        !pf_threads_start(&team.group, threads, team_worker, nullptr)) {
        pf_semaphore_free(&team.go);
        pf_semaphore_free(&team.done);
        return;
    }
    team.threads = threads;
}

void pool_end() {
    if (team.depth == 0 || --team.depth > 0 || team.threads == 0) return;
    team.quit = true;
    pf_semaphore_release(&team.go, team.threads);
    while (!pf_threads_wait(&team.group, 1000)) {
    }
    pf_semaphore_free(&team.go);
    pf_semaphore_free(&team.done);
    team.threads = 0;
    team.quit = false;
}

bool pool_run(uint32_t threads, const PoolJob &job) {
    stopping.store(false);
    if (threads <= 1 || job.tasks == 0) {
        bool ok = run_here(job);
        stopping.store(!ok);
        return ok;
    }
    if (team.threads == threads) return team_run(job);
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
