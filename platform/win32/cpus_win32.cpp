#include "platform/cpus.h"

#include <windows.h>

uint32_t pf_cpu_count() {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return si.dwNumberOfProcessors > 0 ? si.dwNumberOfProcessors : 1u;
}
