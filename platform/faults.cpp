// The test hooks that make writes or opens for writing fail, shared by both implementations.
#include "platform/pf_internal.h"

uint32_t pf_fail_write_after = 0;
uint32_t pf_fail_open_write = 0;
uint32_t pf_fail_set_times = 0;

uint32_t pf_fault_write_allowance(uint32_t n, bool *fail) {
    *fail = false;
    if (pf_fail_write_after == 0) return n;
    if (--pf_fail_write_after != 0) return n;
    // A full disk takes what fits and refuses the rest: half of the request, rounded down.
    *fail = true;
    return n / 2;
}

bool pf_fault_open_write() { return pf_fail_open_write != 0; }
