// Worker threads for a job: a fixed set of tasks shared out among them while the job's own thread
// waits, reporting progress and watching for a stop request. Workers never touch the window.
#pragma once

#include <stdint.h>

// The job's tasks: work(ctx, i) for every i below `tasks`, in any order and on any worker, each
// at most once. wait(ctx) runs on the job's thread while the workers are busy, every few
// milliseconds and once more when they are done; false asks them to stop (tasks not begun are
// then skipped; work must watch pool_stopping() itself to cut a long task short).
struct PoolJob {
    void (*work)(void *ctx, uint32_t task);
    bool (*wait)(void *ctx);
    void *ctx;
    uint32_t tasks;
};

// The threads a job may use: `threadflag` when set (capped at POOL_MAX_THREADS), else the
// system's processors.
enum { POOL_MAX_THREADS = 64 };
uint32_t pool_threads();

// Runs the job on `threads` workers and returns when every one has finished. With one thread
// the tasks run in order on the caller's thread, with wait() between them. True when every task
// ran; false when wait() asked to stop first.
bool pool_run(uint32_t threads, const PoolJob &job);
// True once the running job's wait() has asked to stop.
bool pool_stopping();

// Keeps `threads` workers waiting until the matching pool_end, so that the pool_run calls in
// between (one per batch of a long body) hand them their tasks instead of starting threads each
// time, which costs a millisecond or more on some systems. Calls nest; a pool_run with another
// thread count, or when the workers could not be started, starts its own threads as before.
void pool_begin(uint32_t threads);
void pool_end();
