// The fault seam of the shipped programs: writes, opens, flushes, file times and the random
// source are never made to fail and nothing runs after a read. The test programs link
// platform/testing/faults_injected.cpp instead, whose hooks the tests set.
#include "platform/pf_internal.h"

uint32_t pf_fault_write_allowance(uint32_t n, bool *fail) {
    *fail = false;
    return n;
}

bool pf_fault_open_write() { return false; }

bool pf_fault_flush() { return false; }

void pf_fault_after_read(PfFile *) {}

bool pf_fault_random() { return false; }

bool pf_fault_set_times() { return false; }

bool pf_fault_tick_count(uint32_t *) { return false; }
