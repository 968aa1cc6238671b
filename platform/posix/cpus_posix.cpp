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
            std::lock_guard<std::mutex> hold(s->lock);
            s->running++;
        }
        try {
            s->threads.emplace_back(thread_main, s);
        } catch (...) {
            {
                std::lock_guard<std::mutex> hold(s->lock);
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
        if (s->running != 0 &&
            !s->ended.wait_for(hold, std::chrono::milliseconds(ms), [s] { return s->running == 0; }))
            return false;
    }
    join_all(g);
    return true;
}
