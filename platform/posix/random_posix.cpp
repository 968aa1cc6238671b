// The system's random source on Linux: the kernel's getrandom, which blocks only until the pool
// has been initialised once after boot.
#include <errno.h>
#include <sys/random.h>

#include "platform/pf_internal.h"

bool pf_random_bytes(void *buf, uint32_t n) {
    if (pf_fault_random()) return false;
    unsigned char *p = static_cast<unsigned char *>(buf);
    while (n > 0) {
        ssize_t got = getrandom(p, n, 0);
        if (got < 0 && errno == EINTR) continue;   // a signal arrived before any byte was given
        if (got <= 0) return false;
        p += got;
        n -= static_cast<uint32_t>(got);
    }
    return true;
}
