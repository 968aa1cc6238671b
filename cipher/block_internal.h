// The keyed mixing network of the block transform on four 64-bit words, and its undo, in their
// plain reference form: the tests check the transform's faster arrangement (block.cpp) against it.
#pragma once

#include <stdint.h>

// Key words as 64-bit values: K[i] = key[2i] + 2^32 key[2i+1].
inline void key64(const uint32_t key[40], uint64_t k[20]) {
    for (int i = 0; i < 20; i++)
        k[i] = (uint64_t)key[2 * i] | ((uint64_t)key[2 * i + 1] << 32);
}

// W(2K+1) + K: odd multiplication in disguise, undone by the inverse key word.
inline uint64_t odd_multiply(uint64_t w, uint64_t k) { return w * (2 * k + 1) + k; }

// Mix A on W[i] (i = 0, 1): the low half takes the high half, its top 16 bits and the low 16 bits
// of W[i+1]. Reads nothing it writes, so applying it twice undoes it.
inline void mix_a(uint64_t *w, int i) {
    uint64_t h = w[i] >> 32;
    w[i] ^= h ^ (h >> 16) ^ ((w[i + 1] & 0xFFFFu) << 16);
}

// Mix B on W[i] (i = 2, 3): the low 16 bits of hi(W[i]) go into the top 16 bits of W[i-1];
// the low half takes the high half and its top 16 bits. Also its own undo.
inline void mix_b(uint64_t *w, int i) {
    uint64_t h = w[i] >> 32;
    w[i - 1] ^= (h & 0xFFFFu) << 48;
    w[i] ^= h ^ (h >> 16);
}

// Five rounds and a closing half round keyed by K[0..19] (K[0] used twice).
inline void zelko_network(uint64_t *w, const uint64_t *k) {
    for (int r = 0; r < 5; r++) {
        const uint64_t *kr = k + 4 * r;
        w[0] ^= kr[0]; mix_a(w, 0); w[0] = odd_multiply(w[0], kr[0]); w[1] ^= w[0];
        w[1] ^= kr[1]; mix_a(w, 1); w[1] = odd_multiply(w[1], kr[1]); w[2] ^= w[1];
        w[2] ^= kr[2]; mix_b(w, 2); w[2] = odd_multiply(w[2], kr[2]); w[3] ^= w[2];
        w[3] ^= kr[3]; mix_b(w, 3); w[3] = odd_multiply(w[3], kr[3]); w[0] ^= w[3];
    }
    w[0] ^= k[0]; mix_a(w, 0); w[0] = odd_multiply(w[0], k[0]);
}

// Undoes zelko_network: the XORs use the forward key, the odd multiplies the inverse key.
inline void zelko_network_undo(uint64_t *w, const uint64_t *k, const uint64_t *ik) {
    w[0] = odd_multiply(w[0], ik[0]); mix_a(w, 0); w[0] ^= k[0];
    for (int r = 4; r >= 0; r--) {
        const uint64_t *kr = k + 4 * r;
        const uint64_t *ikr = ik + 4 * r;
        w[0] ^= w[3]; w[3] = odd_multiply(w[3], ikr[3]); mix_b(w, 3); w[3] ^= kr[3];
        w[3] ^= w[2]; w[2] = odd_multiply(w[2], ikr[2]); mix_b(w, 2); w[2] ^= kr[2];
        w[2] ^= w[1]; w[1] = odd_multiply(w[1], ikr[1]); mix_a(w, 1); w[1] ^= kr[1];
        w[1] ^= w[0]; w[0] = odd_multiply(w[0], ikr[0]); mix_a(w, 0); w[0] ^= kr[0];
    }
}
