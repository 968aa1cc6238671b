// The fault seam of the shipped programs: writes and opens are never made to fail. The test
// programs link platform/testing/faults_injected.cpp instead, whose hooks the tests set.
#include "platform/pf_internal.h"

uint32_t pf_fault_write_allowance(uint32_t n, bool *fail) {
    *fail = false;
    return n;
}

bool pf_fault_open_write() { return false; }
