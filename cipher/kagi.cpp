// Key schedule and the inverse of key words for the odd multiply.
#include "cipher/kagi.h"

#include "cipher/ransuu.h"

uint32_t kagikazu0[16];

void ransuu0sakusei(uint32_t out[8]) {
    uint32_t words[2] = {(uint32_t)seed, (uint32_t)(seed >> 32)};
    initialize_array(words, 2);
    makeransuu_fill(out, 8);
}

void kagikazusakusei(Ransuu &g, const uint32_t random[8], uint32_t key[40], uint32_t invkey[40],
                     int mode) {
    uint32_t words[24];
    for (int i = 0; i < 16; i++)
        words[i] = kagikazu0[i];
    for (int i = 0; i < 8; i++)
        words[16 + i] = random[i];
    initialize_array(g, words, 24);
    makeransuu_fill(g, key, 40);
    if (mode != KEY_DECRYPT)
        return;
    for (int i = 0; i < 40; i++)
        invkey[i] = key[i];
    for (int i = 0; i < 40; i += 2)
        inverse(invkey + i);
}

void kagikazusakusei(const uint32_t random[8], uint32_t key[40], uint32_t invkey[40], int mode) {
    kagikazusakusei(job_ransuu, random, key, invkey, mode);
}

void inverse(uint32_t *p) {
    // R solves V + (2V+1)R = 0 (mod 2^64): R = -V / U with U = 2V+1. U is odd, so U is its own
    // inverse modulo 8 (3 correct bits), and each Newton step y <- y(2 - Uy) doubles the
    // correct low bits: 3, 6, 12, 24, 48, 96 >= 64 after five steps.
    uint64_t v = (uint64_t)p[0] | ((uint64_t)p[1] << 32);
    uint64_t u = 2 * v + 1;
    uint64_t y = u;
    for (int i = 0; i < 5; i++)
        y *= 2 - u * y;
    uint64_t r = (0 - v) * y;
    p[0] = (uint32_t)r;
    p[1] = (uint32_t)(r >> 32);
}
