// The test hooks shared by both implementations: writes, opens for writing, flushes or the random
// source that fail, and a call after every read. Linked only into the test programs; shipped programs get
// platform/faults.cpp, which never fails.
#include "platform/pf_internal.h"

uint32_t pf_fail_write_after = 0;
uint32_t pf_fail_open_write = 0;
uint32_t pf_fail_flush = 0;
uint32_t pf_fail_random = 0;
uint32_t pf_fail_set_times = 0;
uint32_t pf_fixed_tick_count = 0;
void (*pf_after_read)(PfFile *f) = nullptr;

uint32_t pf_fault_write_allowance(uint32_t n, bool *fail) {
    *fail = false;
    if (pf_fail_write_after == 0) return n;
    if (--pf_fail_write_after != 0) return n;
    // A full disk takes what fits and refuses the rest: half of the request, rounded down.
    *fail = true;
    return n / 2;
}

bool pf_fault_open_write() { return pf_fail_open_write != 0; }

bool pf_fault_flush() { return pf_fail_flush != 0; }

void pf_fault_after_read(PfFile *f) {
    if (pf_after_read) pf_after_read(f);
}

bool pf_fault_random() { return pf_fail_random != 0; }

bool pf_fault_set_times() { return pf_fail_set_times != 0; }

bool pf_fault_tick_count(uint32_t *ticks) {
    *ticks = pf_fixed_tick_count;
    return pf_fixed_tick_count != 0;
}
