// Passing over many progress steps at once. The bar moves at most 100 times in a whole job, so a
// body of billions of blocks that is skipped costs at most 100 real steps, not billions of calls.
// Shared by the program's progress counting and the self-decrypting program's own.
#pragma once

#include <stdint.h>

// Leaves `*kaisuu` (calls since the bar last moved) and the bar as `n` calls of the step function
// would: the step function is called only for the calls that move the bar, with `*kaisuu` set so
// that the call moves it. The step function moves the bar once `*kaisuu` reaches `nprogress` and
// `*count` (percent shown) is below 100, and then raises `*count` and clears `*kaisuu`.
inline void progress_skip(uint64_t n, uint32_t nprogress, uint32_t *kaisuu, const uint32_t *count,
                          void (*step)(void *ctx), void *ctx) {
    while (n > 0 && *count < 100) {
        uint32_t to_move = *kaisuu + 1 >= nprogress ? 1 : nprogress - *kaisuu;
        if (n < to_move) break;
        *kaisuu += to_move - 1;
        n -= to_move;
        step(ctx);
    }
    // Calls that move nothing only count, in 32 bits as the step function's own counter does.
    *kaisuu += static_cast<uint32_t>(n);
}
