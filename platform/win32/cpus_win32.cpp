// Processors and worker threads on Windows: the system's threads, waited for all at once.
#include "platform/cpus.h"

#include <stdlib.h>
#include <windows.h>

uint32_t pf_cpu_count() {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // GetSystemInfo may report zero processors, so callers always get a count of at least one.
    return si.dwNumberOfProcessors > 0 ? si.dwNumberOfProcessors : 1u;
}

namespace {

struct Start {
    void (*fn)(void *);
    void *arg;
};

DWORD WINAPI thread_main(LPVOID p) {
    const Start *s = static_cast<const Start *>(p);
    s->fn(s->arg);
    return 0;
}

// Kept on the heap so that `start`, whose address every thread receives, stays put until close_all
// frees it.
struct Group {
    Start start;
    HANDLE handles[PF_MAX_THREADS];
};

// Must run only after every thread has ended, since each reads `start` inside the freed block.
void close_all(PfThreadGroup *g) {
    Group *s = static_cast<Group *>(g->state);
    for (uint32_t i = 0; i < g->count; i++) CloseHandle(s->handles[i]);
    free(s);
    g->state = nullptr;
    g->count = 0;
}

}  // namespace

bool pf_threads_start(PfThreadGroup *g, uint32_t n, void (*fn)(void *), void *arg) {
    g->count = 0;
    g->state = nullptr;
    if (n == 0 || n > PF_MAX_THREADS) return false;
    Group *s = static_cast<Group *>(malloc(sizeof(Group)));
    if (!s) return false;
    s->start = {fn, arg};
    g->state = s;
    for (uint32_t i = 0; i < n; i++) {
        HANDLE h = CreateThread(NULL, 0, thread_main, &s->start, 0, NULL);
        if (!h) {
            // The threads already started still read `s->start`, so they are waited for before the
            // block is freed; `fn` may thus have run on some threads although false is returned.
            WaitForMultipleObjects(g->count, s->handles, TRUE, INFINITE);
            close_all(g);
            return false;
        }
        s->handles[g->count++] = h;
    }
    return true;
}

bool pf_threads_wait(PfThreadGroup *g, uint32_t ms) {
    if (g->count == 0) return true;
    Group *s = static_cast<Group *>(g->state);
    // On a timeout the group stays open and the wait can be repeated.
    if (WaitForMultipleObjects(g->count, s->handles, TRUE, ms) == WAIT_TIMEOUT) return false;
    close_all(g);
    return true;
}

bool pf_semaphore_make(PfSemaphore *s) {
    s->state = CreateSemaphoreA(NULL, 0, 0x7FFFFFFF, NULL);
    return s->state != nullptr;
}

void pf_semaphore_release(PfSemaphore *s, uint32_t n) {
    // ReleaseSemaphore takes only a positive count, so a release of zero is skipped.
    if (n > 0) ReleaseSemaphore(static_cast<HANDLE>(s->state), static_cast<LONG>(n), NULL);
}

bool pf_semaphore_wait(PfSemaphore *s, uint32_t ms) {
    DWORD wait = ms == PF_WAIT_FOREVER ? INFINITE : ms;
    return WaitForSingleObject(static_cast<HANDLE>(s->state), wait) == WAIT_OBJECT_0;
}

void pf_semaphore_free(PfSemaphore *s) {
    if (s->state) CloseHandle(static_cast<HANDLE>(s->state));
    s->state = nullptr;
}
