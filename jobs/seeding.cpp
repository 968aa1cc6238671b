// The start-up seed: the clock alone repeats between starts within one second, so the system's
// random source is mixed in.
#include "jobs/seeding.h"

#include <time.h>

#include "cipher/ransuu.h"
#include "platform/platform.h"

bool seed_at_start() {
    unsigned char bytes[8];
    if (!pf_random_bytes(bytes, sizeof bytes)) return false;
    uint64_t fresh = 0;
    for (int i = 7; i >= 0; i--) fresh = (fresh << 8) | bytes[i];
    uint64_t t = static_cast<uint64_t>(time(nullptr));
    uint64_t c = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(clock())));
    seed = ((t << 32) | c) ^ fresh;
    return true;
}
