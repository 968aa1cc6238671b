// Finding the decryption stub image carried at the end of the program's own file.
#include "jobs/stubimage.h"

#include <string.h>

#include "platform/platform.h"

const char STUBIMAGE_MAGIC[8] = {'Z', 'E', 'L', 'K', 'S', 'T', 'U', 'B'};

bool stubimage_locate(const char *exepath, uint64_t *offset, uint32_t *length) {
    PfFile f;
    uint64_t size = 0;
    unsigned char trailer[STUBIMAGE_TRAILER];
    bool ok = pf_open(&f, exepath, PF_OPEN_READ) && pf_size(&f, &size) &&
              size >= STUBIMAGE_TRAILER && pf_seek(&f, size - STUBIMAGE_TRAILER) &&
              pf_read(&f, trailer, STUBIMAGE_TRAILER) == STUBIMAGE_TRAILER &&
              memcmp(trailer + 4, STUBIMAGE_MAGIC, sizeof STUBIMAGE_MAGIC) == 0;
    pf_close(&f);
    if (!ok) return false;
    uint32_t n = static_cast<uint32_t>(trailer[0]) | static_cast<uint32_t>(trailer[1]) << 8 |
                 static_cast<uint32_t>(trailer[2]) << 16 | static_cast<uint32_t>(trailer[3]) << 24;
    // An image longer than what precedes the trailer means the trailer is not ours.
    if (n == 0 || n > size - STUBIMAGE_TRAILER) return false;
    *offset = size - STUBIMAGE_TRAILER - n;
    *length = n;
    return true;
}
