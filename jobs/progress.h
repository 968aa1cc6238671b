// Progress in units of one 32-byte block: every long loop calls nprogresssyori once per block,
// and the bar moves by one percent every `nprogress` calls.
#pragma once

#include <stdint.h>

extern uint32_t nprogress;  // calls per percent (the job's total blocks / 100; may be 0)
extern uint32_t kaisuu;     // calls since the bar last moved
extern uint32_t count;      // percent shown so far, 0 to 100

// Prepares a job on the single file named by `filepath`: sets `fileblock`, `nprogress`, `count`,
// `kaisuu` and resets the bar. A file that cannot be opened leaves everything as it was.
void nprogressget();
// One block of work done.
void nprogresssyori();
// n blocks passed over at once: the counters and the bar end as after n calls of nprogresssyori,
// but only the calls that move the bar (at most 100) are made.
void nprogress_skip(uint64_t n);
// floor(size / 32) kept in 32 bits, as the progress totals count blocks.
uint32_t blocks_of(uint64_t size);
