// Processors and worker threads on POSIX: C++ threads, and a count of those still running that
// the waiting thread watches with a timeout.
#include "platform/cpus.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// Runs n threads on one function and argument, and provides a counting semaphore, both on C++
// threads, mutexes and condition variables. pf_threads_start gives every thread the same heap
// Group, whose running count each thread lowers when its function returns. pf_threads_wait waits
// up to ms for that count to reach zero, then joins the threads and frees the group. On a timeout
// the group is kept, so it can be waited on again. pf_cpu_count reports the online processors, or
// 1 when sysconf gives none.
uint32_t pf_cpu_count() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<uint32_t>(n) : 1u;
}

namespace {

struct Group {
    void (*fn)(void *);
    void *arg;
    std::mutex lock;
    std::condition_variable ended;
    uint32_t running = 0;
    std::vector<std::thread> threads;
};

// The last thread to finish wakes pf_threads_wait, which joins only once the count reaches zero.
void thread_main(Group *s) {
    s->fn(s->arg);
    std::lock_guard<std::mutex> hold(s->lock);
    if (--s->running == 0) s->ended.notify_all();
}

void join_all(PfThreadGroup *g) {
    Group *s = static_cast<Group *>(g->state);
    for (std::thread &t : s->threads) t.join();
    delete s;
    g->state = nullptr;
    g->count = 0;
}

}  // namespace

bool pf_threads_start(PfThreadGroup *g, uint32_t n, void (*fn)(void *), void *arg) {
    g->count = 0;
    g->state = nullptr;
    if (n == 0 || n > PF_MAX_THREADS) return false;
    Group *s = new (std::nothrow) Group;
    if (!s) return false;
    s->fn = fn;
    s->arg = arg;
    g->state = s;
    for (uint32_t i = 0; i < n; i++) {
        {
            // The count is raised before the thread exists, so a thread that finishes at once
            // cannot bring it to zero while others are still being started.
            std::lock_guard<std::mutex> hold(s->lock);
            s->running++;
        }
        try {
            s->threads.emplace_back(thread_main, s);
        } catch (...) {
            {
                std::lock_guard<std::mutex> hold(s->lock);
                // The count raised for the failed thread is taken back. join_all then blocks until
                // the threads already started have finished.
                s->running--;
            }
            join_all(g);
            return false;
        }
        g->count++;
    }
    return true;
}

bool pf_threads_wait(PfThreadGroup *g, uint32_t ms) {
    if (g->count == 0) return true;
    Group *s = static_cast<Group *>(g->state);
    {
        std::unique_lock<std::mutex> hold(s->lock);
        // A timeout returns false and leaves the group and g->count unchanged.
        if (s->running != 0 &&
            !s->ended.wait_for(hold, std::chrono::milliseconds(ms), [s] { return s->running == 0; }))
            return false;
    }
    join_all(g);
    return true;
}

namespace {

struct Semaphore {
    std::mutex lock;
    std::condition_variable raised;
    uint64_t count = 0;
};

}  // namespace

bool pf_semaphore_make(PfSemaphore *s) {
    s->state = new (std::nothrow) Semaphore;
    return s->state != nullptr;
}

void pf_semaphore_release(PfSemaphore *s, uint32_t n) {
    Semaphore *m = static_cast<Semaphore *>(s->state);
    {
        std::lock_guard<std::mutex> hold(m->lock);
        m->count += n;
    }
    // A release of n wakes every waiter; each one rechecks the count, so no more than n get
    // through.
    if (n == 1) m->raised.notify_one();
    else if (n > 1) m->raised.notify_all();
}

bool pf_semaphore_wait(PfSemaphore *s, uint32_t ms) {
    Semaphore *m = static_cast<Semaphore *>(s->state);
    std::unique_lock<std::mutex> hold(m->lock);
    auto above_zero = [m] { return m->count > 0; };
    if (ms == PF_WAIT_FOREVER) m->raised.wait(hold, above_zero);
    else if (!m->raised.wait_for(hold, std::chrono::milliseconds(ms), above_zero)) return false;
    m->count--;
    return true;
}

void pf_semaphore_free(PfSemaphore *s) {
    delete static_cast<Semaphore *>(s->state);
    s->state = nullptr;
}
