// The block transform: whitening and chaining around the mixing network, per block and over
// runs of blocks in a byte buffer.
//
// The network here is block_internal.h's, rearranged for speed; the tests hold the two to the
// same results. Encryption is one serial chain (each block's input holds the previous
// ciphertext, each network step feeds the next), so the work is arranged to keep that chain
// short and to fill the gaps in it with the generator's own, independent chain.
#include "cipher/block.h"

#include "cipher/block_internal.h"
#include "cipher/ransuu.h"
#include "cipher/ransuu_internal.h"

namespace {

inline uint32_t load32(const unsigned char *p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline void store32(uint32_t v, unsigned char *p) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

inline uint64_t pair64(uint32_t lo, uint32_t hi) { return (uint64_t)lo | ((uint64_t)hi << 32); }

const uint64_t TOP16 = 0xFFFF000000000000ull;

// The part of mix A and mix B that stays inside the word: the low half takes the high half and
// the high half's top 16 bits. It is linear over XOR, fold(p ^ q) = fold(p) ^ fold(q), so a
// step's input p ^ q ^ K can be folded piecewise: the key's share once per key schedule, the
// share known early while the network is still busy with the previous step.
inline uint64_t fold(uint64_t v) { return v ^ (v >> 32) ^ (v >> 48); }

// A forward key word with what the steps need of it precomputed.
struct KeyWord {
    uint64_t k;   // K
    uint64_t m;   // 2K + 1, the odd multiplier
    uint64_t f;   // fold(K)
};

// An inverse key word (for the undo's multiplies) beside the forward one (for its XORs).
struct UndoWord {
    uint64_t k;    // K
    uint64_t ik;   // the inverse key word
    uint64_t im;   // 2 ik + 1
};

void forward_schedule(const uint32_t key[40], KeyWord kw[20]) {
    for (int i = 0; i < 20; i++) {
        uint64_t k = pair64(key[2 * i], key[2 * i + 1]);
        kw[i] = {k, 2 * k + 1, fold(k)};
    }
}

void undo_schedule(const uint32_t key[40], const uint32_t invkey[40], UndoWord uw[20]) {
    for (int i = 0; i < 20; i++) {
        uint64_t ik = pair64(invkey[2 * i], invkey[2 * i + 1]);
        uw[i] = {pair64(key[2 * i], key[2 * i + 1]), ik, 2 * ik + 1};
    }
}

// One forward step on a word whose input is late ^ early_part, where `late` is the previous
// step's output (the only operand on the serial chain) and `early` is already
// fold(early_part) ^ fold(K) ^ whatever the mix takes from the neighbour. By linearity the
// late operand passes only two shifts and two XORs before its multiply.
inline uint64_t step(uint64_t late, uint64_t early, const KeyWord &k) {
    return ((late ^ early) ^ ((late >> 32) ^ (late >> 48))) * k.m + k.k;
}

// The four words of a block in the forward network. w0 holds its value without `late`, the
// operand still to be XORed into it (the previous step's output).
struct Fwd {
    uint64_t w0, w1, w2, w3, late;
};

// One round of the network (see zelko_network): every step's word gets the previous step's
// output XORed in just before its own key word, which is what `step` takes as `late`.
// Mix B also leaves the high half's low 16 bits in the top of the word before; that side
// output is linear too, and off the chain.
inline void round_fwd(Fwd &s, const KeyWord *k) {
    uint64_t o0 = step(s.late, fold(s.w0) ^ k[0].f ^ ((s.w1 & 0xFFFFu) << 16), k[0]);
    uint64_t o1 = step(o0, fold(s.w1) ^ k[1].f ^ ((s.w2 & 0xFFFFu) << 16), k[1]);
    uint64_t o2 = step(o1, fold(s.w2) ^ k[2].f, k[2]);
    o1 ^= ((s.w2 ^ o1 ^ k[2].k) << 16) & TOP16;
    uint64_t o3 = step(o2, fold(s.w3) ^ k[3].f, k[3]);
    o2 ^= ((s.w3 ^ o2 ^ k[3].k) << 16) & TOP16;
    s.w0 = o0;
    s.w1 = o1;
    s.w2 = o2;
    s.w3 = o3;
    s.late = o3;
}

// The network on s; when `ahead` is given, the next block's eight whitening words are drawn
// into it between the steps. The generator's chain (table index -> table load) and the
// network's (multiply -> fold -> multiply) do not depend on each other, and interleaving them
// in program order lets the core overlap them. Drawing changes nothing else: the words are
// the same and come in the same order as if drawn before the next block.
inline void network_fwd(Fwd &s, const KeyWord *k, Level0 &g, uint32_t *ahead) {
    for (int r = 0; r < 5; r++) {
        if (ahead && r < 4) ahead[2 * r] = level0_next(g);
        round_fwd(s, k + 4 * r);
        if (ahead && r < 4) ahead[2 * r + 1] = level0_next(g);
    }
    s.w0 = step(s.late, fold(s.w0) ^ k[0].f ^ ((s.w1 & 0xFFFFu) << 16), k[0]);
}

// Whitening: plaintext ^ generator words ^ chain. The chain's W0 is the previous block's last
// step output, so it enters as the late operand of the first step.
inline Fwd whiten_fwd(const uint32_t b[8], const uint32_t r[8], const uint32_t chain[8]) {
    Fwd s;
    s.w0 = pair64(b[0] ^ r[0], b[1] ^ r[1]);
    s.late = pair64(chain[0], chain[1]);
    s.w1 = pair64(b[2] ^ r[2] ^ chain[2], b[3] ^ r[3] ^ chain[3]);
    s.w2 = pair64(b[4] ^ r[4] ^ chain[4], b[5] ^ r[5] ^ chain[5]);
    s.w3 = pair64(b[6] ^ r[6] ^ chain[6], b[7] ^ r[7] ^ chain[7]);
    return s;
}

inline void fwd_to_words(const Fwd &s, uint32_t out[8]) {
    const uint64_t w[4] = {s.w0, s.w1, s.w2, s.w3};
    for (int i = 0; i < 4; i++) {
        out[2 * i] = (uint32_t)w[i];
        out[2 * i + 1] = (uint32_t)(w[i] >> 32);
    }
}

// Enciphers b with the whitening words r; chain becomes the ciphertext. Draws the next block's
// words into `ahead` when given.
inline void encipher(uint32_t b[8], const uint32_t r[8], uint32_t chain[8], const KeyWord *k,
                     Level0 &g, uint32_t *ahead) {
    Fwd s = whiten_fwd(b, r, chain);
    network_fwd(s, k, g, ahead);
    fwd_to_words(s, b);
    for (int i = 0; i < 8; i++)
        chain[i] = b[i];
}

// x * (2 ik + 1) + ik: the odd multiply by the inverse key word.
inline uint64_t unmultiply(uint64_t x, const UndoWord &u) { return x * u.im + u.ik; }

// Mix A on w with the neighbour's low 16 bits, then the key XOR: what the forward step did
// before its multiply, in reverse (both are their own undo).
inline uint64_t unmix_a(uint64_t w, uint64_t next, const UndoWord &u) {
    return fold(w) ^ ((next & 0xFFFFu) << 16) ^ u.k;
}

// Mix B on w (its side output goes into the top of *before), then the key XOR.
inline uint64_t unmix_b(uint64_t w, uint64_t *before, const UndoWord &u) {
    *before ^= (w << 16) & TOP16;
    return fold(w) ^ u.k;
}

// zelko_network_undo on four words in registers; the generator words of this block are drawn
// between its steps (they are needed only after the network), for the same overlap as in
// encryption.
inline void network_undo(uint64_t w[4], const UndoWord *u, Level0 &g, uint32_t r[8]) {
    w[0] = unmix_a(unmultiply(w[0], u[0]), w[1], u[0]);
    for (int rd = 4; rd >= 0; rd--) {
        const UndoWord *ur = u + 4 * rd;
        if (rd > 0) r[2 * (4 - rd)] = level0_next(g);
        w[0] ^= w[3];
        w[3] = unmix_b(unmultiply(w[3], ur[3]), &w[2], ur[3]);
        w[3] ^= w[2];
        w[2] = unmix_b(unmultiply(w[2], ur[2]), &w[1], ur[2]);
        if (rd > 0) r[2 * (4 - rd) + 1] = level0_next(g);
        w[2] ^= w[1];
        w[1] = unmix_a(unmultiply(w[1], ur[1]), w[2], ur[1]);
        w[1] ^= w[0];
        w[0] = unmix_a(unmultiply(w[0], ur[0]), w[1], ur[0]);
    }
}

// Deciphers b; chain becomes the ciphertext that came in.
inline void decipher(uint32_t b[8], uint32_t chain[8], const UndoWord *u, Level0 &g) {
    uint64_t w[4];
    uint32_t r[8];
    for (int i = 0; i < 4; i++)
        w[i] = pair64(b[2 * i], b[2 * i + 1]);
    network_undo(w, u, g, r);
    for (int i = 0; i < 4; i++) {
        uint32_t lo = (uint32_t)w[i] ^ r[2 * i] ^ chain[2 * i];
        uint32_t hi = (uint32_t)(w[i] >> 32) ^ r[2 * i + 1] ^ chain[2 * i + 1];
        chain[2 * i] = b[2 * i];
        chain[2 * i + 1] = b[2 * i + 1];
        b[2 * i] = lo;
        b[2 * i + 1] = hi;
    }
}

void draw8(Level0 &g, uint32_t r[8]) {
    for (int i = 0; i < 8; i++)
        r[i] = level0_next(g);
}

}  // namespace

void load_block(const unsigned char *bytes, uint32_t w[8]) {
    for (int i = 0; i < 8; i++)
        w[i] = load32(bytes + 4 * i);
}

void store_block(const uint32_t w[8], unsigned char *bytes) {
    for (int i = 0; i < 8; i++)
        store32(w[i], bytes + 4 * i);
}

void Rzelko(uint32_t block[8], uint32_t chain[8], const uint32_t key[40]) {
    KeyWord k[20];
    forward_schedule(key, k);
    Level0 g = level0_load();
    uint32_t r[8];
    draw8(g, r);
    encipher(block, r, chain, k, g, nullptr);
    level0_save(g);
}

void Rfukugou(uint32_t block[8], uint32_t chain[8], const uint32_t key[40],
              const uint32_t invkey[40]) {
    UndoWord u[20];
    undo_schedule(key, invkey, u);
    Level0 g = level0_load();
    decipher(block, chain, u, g);
    level0_save(g);
}

void Rzelko_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8], const uint32_t key[40]) {
    if (nblocks == 0) return;
    KeyWord k[20];
    forward_schedule(key, k);   // once per run, not per block
    Level0 g = level0_load();
    uint32_t r[8], b[8];
    draw8(g, r);
    for (uint32_t n = 1; n < nblocks; n++, data += 32) {
        uint32_t ahead[8];
        load_block(data, b);
        encipher(b, r, chain, k, g, ahead);
        store_block(b, data);
        for (int i = 0; i < 8; i++)
            r[i] = ahead[i];
    }
    // The last block draws nothing ahead: the stream stops where its blocks end.
    load_block(data, b);
    encipher(b, r, chain, k, g, nullptr);
    store_block(b, data);
    level0_save(g);
}

void Rfukugou_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                    const uint32_t key[40], const uint32_t invkey[40]) {
    UndoWord u[20];
    undo_schedule(key, invkey, u);
    Level0 g = level0_load();
    for (uint32_t n = 0; n < nblocks; n++, data += 32) {
        uint32_t b[8];
        load_block(data, b);
        decipher(b, chain, u, g);
        store_block(b, data);
    }
    level0_save(g);
}
