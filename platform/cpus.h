// How many processors the system offers this program, and groups of worker threads.
#pragma once

#include <stdint.h>

// The number of logical processors, at least 1 (GetSystemInfo / sysconf).
uint32_t pf_cpu_count();

// A group of worker threads that each run fn(arg). The group's threads are started together and
// waited for together; on Windows they are the system's own threads (no C++ thread runtime in
// the shipped program).
struct PfThreadGroup {
    uint32_t count = 0;
    void *state = nullptr;
};
enum { PF_MAX_THREADS = 64 };
// Starts n (1 to PF_MAX_THREADS) threads. False when one could not be started: those already
// running are then waited for, and the group is empty.
bool pf_threads_start(PfThreadGroup *g, uint32_t n, void (*fn)(void *), void *arg);
// Waits up to `ms` milliseconds for every thread of the group to end. True once all have ended;
// the group is then empty.
bool pf_threads_wait(PfThreadGroup *g, uint32_t ms);

// A counting semaphore, for threads that stay alive between batches of work: starting a thread
// costs a millisecond or more on some systems, handing it work through a semaphore microseconds.
struct PfSemaphore {
    void *state = nullptr;
};
// Makes a semaphore with a count of zero; false when the system has none to give.
bool pf_semaphore_make(PfSemaphore *s);
// Adds n to the count, waking up to n waiting threads.
void pf_semaphore_release(PfSemaphore *s, uint32_t n);
// Takes one from the count, waiting up to `ms` milliseconds for it to be above zero
// (PF_WAIT_FOREVER: as long as it takes). True when one was taken.
enum : uint32_t { PF_WAIT_FOREVER = 0xFFFFFFFFu };
bool pf_semaphore_wait(PfSemaphore *s, uint32_t ms);
void pf_semaphore_free(PfSemaphore *s);
