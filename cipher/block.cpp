// The block transform: whitening and chaining around the mixing network, per block and over
// runs of blocks in a byte buffer.
#include "cipher/block.h"

#include "cipher/block_internal.h"
#include "cipher/ransuu.h"

static inline uint32_t load32(const unsigned char *p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static inline void store32(uint32_t v, unsigned char *p) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

void load_block(const unsigned char *bytes, uint32_t w[8]) {
    for (int i = 0; i < 8; i++)
        w[i] = load32(bytes + 4 * i);
}

void store_block(const uint32_t w[8], unsigned char *bytes) {
    for (int i = 0; i < 8; i++)
        store32(w[i], bytes + 4 * i);
}

// Block words b0..b7 seen as W0..W3 with Wi = b(2i) + 2^32 b(2i+1).
static inline void words_to_w(const uint32_t b[8], uint64_t w[4]) {
    for (int i = 0; i < 4; i++)
        w[i] = (uint64_t)b[2 * i] | ((uint64_t)b[2 * i + 1] << 32);
}

static inline void w_to_words(const uint64_t w[4], uint32_t b[8]) {
    for (int i = 0; i < 4; i++) {
        b[2 * i] = (uint32_t)w[i];
        b[2 * i + 1] = (uint32_t)(w[i] >> 32);
    }
}

// XORs the next eight generator words and the chaining value into the block.
static inline void whiten(uint64_t w[4], const uint32_t chain[8]) {
    uint32_t r[8];
    makeransuu_fill(r, 8);
    for (int i = 0; i < 4; i++)
        w[i] ^= (uint64_t)(r[2 * i] ^ chain[2 * i]) | ((uint64_t)(r[2 * i + 1] ^ chain[2 * i + 1]) << 32);
}

static inline void encipher(uint32_t b[8], uint32_t chain[8], const uint64_t k[20]) {
    uint64_t w[4];
    words_to_w(b, w);
    whiten(w, chain);
    zelko_network(w, k);
    w_to_words(w, b);
    for (int i = 0; i < 8; i++)
        chain[i] = b[i];
}

static inline void decipher(uint32_t b[8], uint32_t chain[8], const uint64_t k[20],
                            const uint64_t ik[20]) {
    uint64_t w[4];
    words_to_w(b, w);
    zelko_network_undo(w, k, ik);
    whiten(w, chain);
    for (int i = 0; i < 8; i++)
        chain[i] = b[i];   // the ciphertext that came in
    w_to_words(w, b);
}

void Rzelko(uint32_t block[8], uint32_t chain[8], const uint32_t key[40]) {
    uint64_t k[20];
    key64(key, k);
    encipher(block, chain, k);
}

void Rfukugou(uint32_t block[8], uint32_t chain[8], const uint32_t key[40],
              const uint32_t invkey[40]) {
    uint64_t k[20], ik[20];
    key64(key, k);
    key64(invkey, ik);
    decipher(block, chain, k, ik);
}

void Rzelko_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8], const uint32_t key[40]) {
    uint64_t k[20];
    key64(key, k);   // once per run, not per block
    for (uint32_t n = 0; n < nblocks; n++, data += 32) {
        uint32_t b[8];
        load_block(data, b);
        encipher(b, chain, k);
        store_block(b, data);
    }
}

void Rfukugou_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                    const uint32_t key[40], const uint32_t invkey[40]) {
    uint64_t k[20], ik[20];
    key64(key, k);
    key64(invkey, ik);
    for (uint32_t n = 0; n < nblocks; n++, data += 32) {
        uint32_t b[8];
        load_block(data, b);
        decipher(b, chain, k, ik);
        store_block(b, data);
    }
}
