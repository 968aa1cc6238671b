// The system's random source on Windows: RtlGenRandom (SystemFunction036 of advapi32), which
// every Windows from XP on has.
#include <windows.h>

#include <ntsecapi.h>

#include "platform/pf_internal.h"

bool pf_random_bytes(void *buf, uint32_t n) {
    if (pf_fault_random()) return false;
    return RtlGenRandom(buf, n) != FALSE;
}
