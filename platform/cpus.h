// How many processors the system offers this program.
#pragma once

#include <stdint.h>

// The number of logical processors, at least 1 (GetSystemInfo / sysconf).
uint32_t pf_cpu_count();
