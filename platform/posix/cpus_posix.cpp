#include "platform/cpus.h"

#include <unistd.h>

uint32_t pf_cpu_count() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<uint32_t>(n) : 1u;
}
