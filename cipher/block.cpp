// The block transform: whitening and chaining around the mixing network, per block and over
// runs of blocks in a byte buffer.
//
// The network here is block_internal.h's reference form rearranged for speed; the tests hold
// the two to the same results. Encryption is one serial chain (each block's input holds the previous
// ciphertext, each network step feeds the next), so the work is arranged to keep that chain
// short and to fill the gaps in it with the generator's own, independent chain.
#include "cipher/block.h"

#include "cipher/ransuu.h"
#include "cipher/ransuu_internal.h"

#include <string.h>

namespace {

// The per-block work is inlined whole into the loops below, so the block's words and the
// generator's output level stay in registers (left to itself the compiler calls the network).
#define HOT inline __attribute__((always_inline))

inline uint32_t load32(const unsigned char *p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline void store32(uint32_t v, unsigned char *p) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

HOT uint64_t pair64(uint32_t lo, uint32_t hi) { return (uint64_t)lo | ((uint64_t)hi << 32); }

// Eight little-endian bytes as one word W = b0 + 2^32 b1 of the network.
HOT uint64_t load64(const unsigned char *p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
#else
    return pair64(load32(p), load32(p + 4));
#endif
}

HOT void store64(uint64_t v, unsigned char *p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    memcpy(p, &v, 8);
#else
    store32((uint32_t)v, p);
    store32((uint32_t)(v >> 32), p + 4);
#endif
}

const uint64_t TOP16 = 0xFFFF000000000000ull;

// The part of mix A and mix B that stays inside the word: the low half takes the high half and
// the high half's top 16 bits. It is linear over XOR, fold(p ^ q) = fold(p) ^ fold(q), so a
// step's input p ^ q ^ K can be folded piecewise: the key's share once per key schedule, the
// share known early while the network is still busy with the previous step.
HOT uint64_t fold(uint64_t v) { return v ^ (v >> 32) ^ (v >> 48); }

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
// late operand passes only two shifts and three XORs (two deep) before its multiply.
HOT uint64_t step(uint64_t late, uint64_t early, const KeyWord &k) {
    return ((late ^ early) ^ ((late >> 32) ^ (late >> 48))) * k.m + k.k;
}

// The four words of a block in the forward network. w0 holds its value without `late`, the
// operand still to be XORed into it (the previous step's output).
struct Fwd {
    uint64_t w0, w1, w2, w3, late;
};

// One round of the network (see zelko_network): every step's word gets the previous step's
// output XORed in just before its own key word, which is what `step` takes as `late`.
// Mix B also leaves the high half's low 16 bits of its input x in the top of the word before:
// (x >> 32 & 0xFFFF) << 48 is (x << 16) & TOP16; that side output is off the chain.
HOT void round_fwd(Fwd &s, const KeyWord *k) {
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
HOT void network_fwd(Fwd &s, const KeyWord *k, Level0 &g, uint32_t *ahead) {
    for (int r = 0; r < 5; r++) {
        if (ahead && r < 4) ahead[2 * r] = level0_next(g);
        round_fwd(s, k + 4 * r);
        if (ahead && r < 4) ahead[2 * r + 1] = level0_next(g);
    }
    s.w0 = step(s.late, fold(s.w0) ^ k[0].f ^ ((s.w1 & 0xFFFFu) << 16), k[0]);
}

#if UINTPTR_MAX > 0xFFFFFFFFu

// A network word of the undo in one register.
typedef uint64_t Word;

HOT Word load_word(const unsigned char *p) { return load64(p); }
HOT void store_word(Word w, unsigned char *p) { store64(w, p); }
HOT Word word_of(uint32_t lo, uint32_t hi) { return pair64(lo, hi); }

// x * (2 ik + 1) + ik: the odd multiply by the inverse key word.
HOT Word unmultiply(Word x, const UndoWord &u) { return x * u.im + u.ik; }

// Mix A on w with the neighbour's low 16 bits, then the key XOR: what the forward step did
// before its multiply, in reverse (both are their own undo).
HOT Word unmix_a(Word w, Word next, const UndoWord &u) {
    return fold(w) ^ ((next & 0xFFFFu) << 16) ^ u.k;
}

// Mix B on w (its side output goes into the top of `before`), then the key XOR.
HOT Word unmix_b(Word w, Word &before, const UndoWord &u) {
    before ^= (w << 16) & TOP16;
    return fold(w) ^ u.k;
}

#else

// With 32-bit registers the undo works on the words' halves itself: a 64-bit multiply is then
// three 32-bit ones, and the mixes touch the halves separately (the low half takes the high
// half; the high half only the key). Left to lower the 64-bit form, the compiler spends
// registers and instructions on halves that are known to be zero.
struct Word {
    uint32_t lo, hi;
};

HOT Word load_word(const unsigned char *p) { return {load32(p), load32(p + 4)}; }
HOT void store_word(Word w, unsigned char *p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    memcpy(p, &w.lo, 4);   // a byte at a time otherwise: the compiler does not join these
    memcpy(p + 4, &w.hi, 4);
#else
    store32(w.lo, p);
    store32(w.hi, p + 4);
#endif
}
HOT Word word_of(uint32_t lo, uint32_t hi) { return {lo, hi}; }
HOT Word operator^(Word a, Word b) { return {a.lo ^ b.lo, a.hi ^ b.hi}; }
HOT Word &operator^=(Word &a, Word b) {
    a.lo ^= b.lo;
    a.hi ^= b.hi;
    return a;
}

// x * (2 ik + 1) + ik mod 2^64: the low halves' full product, plus the two cross products'
// low halves in the high half.
HOT Word unmultiply(Word x, const UndoWord &u) {
    uint32_t m_lo = (uint32_t)u.im, m_hi = (uint32_t)(u.im >> 32);
    uint64_t p = (uint64_t)x.lo * m_lo + u.ik;
    return {(uint32_t)p, (uint32_t)(p >> 32) + x.lo * m_hi + x.hi * m_lo};
}

// Mix A with the neighbour's low 16 bits, then the key XOR, on halves.
HOT Word unmix_a(Word w, Word next, const UndoWord &u) {
    return {w.lo ^ w.hi ^ (w.hi >> 16) ^ (next.lo << 16) ^ (uint32_t)u.k,
            w.hi ^ (uint32_t)(u.k >> 32)};
}

// Mix B (its side output into the top of `before`), then the key XOR, on halves.
HOT Word unmix_b(Word w, Word &before, const UndoWord &u) {
    before.hi ^= w.hi << 16;
    return {w.lo ^ w.hi ^ (w.hi >> 16) ^ (uint32_t)u.k, w.hi ^ (uint32_t)(u.k >> 32)};
}

#endif

// A block as the undo's four network words, in locals: arrays indexed in loops would stay in
// memory.
struct Block {
    Word w0, w1, w2, w3;
};

HOT Block load_words(const unsigned char *p) {
    return {load_word(p), load_word(p + 8), load_word(p + 16), load_word(p + 24)};
}

// Draws the whitening word i (0..7) of the block being deciphered into r, when g is given.
HOT void draw_at(Level0 *g, uint32_t *r, int i) {
    if (!g) return;
    uint32_t v = level0_next(*g);
    // The word is XORed in only after the network; left alone the compiler keeps its three
    // terms apart until then, three stack slots instead of one.
    __asm__("" : "+r"(v));
    r[i] = v;
}

// zelko_network_undo on a block in registers. With g given, the block's eight whitening words
// are drawn into r between the steps (they are needed only after the network): the
// generator's chain and the network's do not depend on each other, and interleaving them in
// program order lets the core overlap them. Without g it is the bare undo.
HOT void network_undo(Block &b, const UndoWord *u, Level0 *g, uint32_t *r) {
    b.w0 = unmix_a(unmultiply(b.w0, u[0]), b.w1, u[0]);
#pragma GCC unroll 5
    for (int rd = 4; rd >= 0; rd--) {
        const UndoWord *ur = u + 4 * rd;
        if (rd > 0) draw_at(g, r, 2 * (4 - rd));
        b.w0 ^= b.w3;
        b.w3 = unmix_b(unmultiply(b.w3, ur[3]), b.w2, ur[3]);
        b.w3 ^= b.w2;
        b.w2 = unmix_b(unmultiply(b.w2, ur[2]), b.w1, ur[2]);
        if (rd > 0) draw_at(g, r, 2 * (4 - rd) + 1);
        b.w2 ^= b.w1;
        b.w1 = unmix_a(unmultiply(b.w1, ur[1]), b.w2, ur[1]);
        b.w1 ^= b.w0;
        b.w0 = unmix_a(unmultiply(b.w0, ur[0]), b.w1, ur[0]);
    }
}

// The bare undo of two blocks at once: their chains of steps do not depend on each other, so
// interleaved in program order the core overlaps the multiplies of one with those of the other.
HOT void network_undo2(Block &a, Block &b, const UndoWord *u) {
    a.w0 = unmix_a(unmultiply(a.w0, u[0]), a.w1, u[0]);
    b.w0 = unmix_a(unmultiply(b.w0, u[0]), b.w1, u[0]);
#pragma GCC unroll 5
    for (int rd = 4; rd >= 0; rd--) {
        const UndoWord *ur = u + 4 * rd;
        a.w0 ^= a.w3;
        b.w0 ^= b.w3;
        a.w3 = unmix_b(unmultiply(a.w3, ur[3]), a.w2, ur[3]);
        b.w3 = unmix_b(unmultiply(b.w3, ur[3]), b.w2, ur[3]);
        a.w3 ^= a.w2;
        b.w3 ^= b.w2;
        a.w2 = unmix_b(unmultiply(a.w2, ur[2]), a.w1, ur[2]);
        b.w2 = unmix_b(unmultiply(b.w2, ur[2]), b.w1, ur[2]);
        a.w2 ^= a.w1;
        b.w2 ^= b.w1;
        a.w1 = unmix_a(unmultiply(a.w1, ur[1]), a.w2, ur[1]);
        b.w1 = unmix_a(unmultiply(b.w1, ur[1]), b.w2, ur[1]);
        a.w1 ^= a.w0;
        b.w1 ^= b.w0;
        a.w0 = unmix_a(unmultiply(a.w0, ur[0]), a.w1, ur[0]);
        b.w0 = unmix_a(unmultiply(b.w0, ur[0]), b.w1, ur[0]);
    }
}

HOT void draw8(Level0 &g, uint32_t r[8]) {
    for (int i = 0; i < 8; i++)
        r[i] = level0_next(g);
}

// Enciphers the 32 bytes at p with the whitening words r; c (the chain, as four network words)
// becomes the ciphertext. Draws the next block's words into `ahead` when given. The chain's W0
// is the previous block's last step output, so it enters as the late operand of the first step.
HOT void encrypt_block(unsigned char *p, uint64_t c[4], const uint32_t r[8], const KeyWord *k,
                       Level0 &g, uint32_t *ahead) {
    Fwd s;
    s.late = c[0];
    s.w0 = load64(p) ^ pair64(r[0], r[1]);
    s.w1 = load64(p + 8) ^ pair64(r[2], r[3]) ^ c[1];
    s.w2 = load64(p + 16) ^ pair64(r[4], r[5]) ^ c[2];
    s.w3 = load64(p + 24) ^ pair64(r[6], r[7]) ^ c[3];
    network_fwd(s, k, g, ahead);
    c[0] = s.w0;
    c[1] = s.w1;
    c[2] = s.w2;
    c[3] = s.w3;
    for (int i = 0; i < 4; i++)
        store64(c[i], p + 8 * i);
}

// Deciphers the 32 bytes at p; `chain` (the previous ciphertext block, as bytes) becomes the
// ciphertext that came in. The chain stays in memory: the block's words are XORed with it
// straight from there, and the block's ciphertext is copied into it before the plaintext
// overwrites it, with no registers held through the network for either.
HOT void decrypt_block(unsigned char *p, unsigned char chain[32], const UndoWord *u, Level0 &g) {
    Block b = load_words(p);
    uint32_t r[8];
    network_undo(b, u, &g, r);
    Block out = {b.w0 ^ word_of(r[0], r[1]) ^ load_word(chain),
                 b.w1 ^ word_of(r[2], r[3]) ^ load_word(chain + 8),
                 b.w2 ^ word_of(r[4], r[5]) ^ load_word(chain + 16),
                 b.w3 ^ word_of(r[6], r[7]) ^ load_word(chain + 24)};
    memcpy(chain, p, 32);
    store_word(out.w0, p);
    store_word(out.w1, p + 8);
    store_word(out.w2, p + 16);
    store_word(out.w3, p + 24);
}

// The chain between the caller's eight words and four network words in registers.
HOT void chain_in(const uint32_t chain[8], uint64_t c[4]) {
    for (int i = 0; i < 4; i++)
        c[i] = pair64(chain[2 * i], chain[2 * i + 1]);
}

HOT void chain_out(const uint64_t c[4], uint32_t chain[8]) {
    for (int i = 0; i < 4; i++) {
        chain[2 * i] = (uint32_t)c[i];
        chain[2 * i + 1] = (uint32_t)(c[i] >> 32);
    }
}

// Stores an undone block XORed with its eight whitening words.
HOT void store_white(const Block &b, const uint32_t *white, unsigned char *p) {
    store_word(b.w0 ^ word_of(white[0], white[1]), p);
    store_word(b.w1 ^ word_of(white[2], white[3]), p + 8);
    store_word(b.w2 ^ word_of(white[4], white[5]), p + 16);
    store_word(b.w3 ^ word_of(white[6], white[7]), p + 24);
}

#if defined(__i386__) && defined(__GNUC__)
// The bare undo of two blocks with SSE2, one block in each 64-bit lane: the 64-bit multiply is
// three 32x32 multiplies that serve both lanes at once, where 32-bit registers need three per
// block. Chosen at run time, so the program still runs on a processor without SSE2.
#include <emmintrin.h>

#define SSE2 inline __attribute__((always_inline, target("sse2")))

struct UndoLanes {
    __m128i k, ik, m_lo, m_hi;   // K, the inverse key word, and 2 ik + 1's halves, in both lanes
};

struct Lanes4 {
    __m128i w0, w1, w2, w3;
};

SSE2 __m128i lanes_fold(__m128i v) {
    return _mm_xor_si128(v, _mm_xor_si128(_mm_srli_epi64(v, 32), _mm_srli_epi64(v, 48)));
}

SSE2 __m128i lanes_unmultiply(__m128i x, const UndoLanes &u) {
    __m128i cross = _mm_add_epi32(_mm_mul_epu32(x, u.m_hi),
                                  _mm_mul_epu32(_mm_srli_epi64(x, 32), u.m_lo));
    __m128i p = _mm_add_epi64(_mm_mul_epu32(x, u.m_lo), _mm_slli_epi64(cross, 32));
    return _mm_add_epi64(p, u.ik);
}

// (next & 0xFFFF) << 16 is (next << 48) >> 32.
SSE2 __m128i lanes_unmix_a(__m128i w, __m128i next, const UndoLanes &u) {
    __m128i side = _mm_srli_epi64(_mm_slli_epi64(next, 48), 32);
    return _mm_xor_si128(_mm_xor_si128(lanes_fold(w), side), u.k);
}

// (w << 16) & TOP16 is (w >> 32) << 48.
SSE2 __m128i lanes_unmix_b(__m128i w, __m128i &before, const UndoLanes &u) {
    before = _mm_xor_si128(before, _mm_slli_epi64(_mm_srli_epi64(w, 32), 48));
    return _mm_xor_si128(lanes_fold(w), u.k);
}

SSE2 void lanes_undo(Lanes4 &b, const UndoLanes *u) {
    b.w0 = lanes_unmix_a(lanes_unmultiply(b.w0, u[0]), b.w1, u[0]);
#pragma GCC unroll 5
    for (int rd = 4; rd >= 0; rd--) {
        const UndoLanes *ur = u + 4 * rd;
        b.w0 = _mm_xor_si128(b.w0, b.w3);
        b.w3 = lanes_unmix_b(lanes_unmultiply(b.w3, ur[3]), b.w2, ur[3]);
        b.w3 = _mm_xor_si128(b.w3, b.w2);
        b.w2 = lanes_unmix_b(lanes_unmultiply(b.w2, ur[2]), b.w1, ur[2]);
        b.w2 = _mm_xor_si128(b.w2, b.w1);
        b.w1 = lanes_unmix_a(lanes_unmultiply(b.w1, ur[1]), b.w2, ur[1]);
        b.w1 = _mm_xor_si128(b.w1, b.w0);
        b.w0 = lanes_unmix_a(lanes_unmultiply(b.w0, ur[0]), b.w1, ur[0]);
    }
}

// Word i of the blocks at p and p + 32, one per lane.
SSE2 __m128i lanes_load(const unsigned char *p) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + 32)));
}

SSE2 void lanes_store(__m128i v, unsigned char *p) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), v);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 32), _mm_unpackhi_epi64(v, v));
}

// Pairs of blocks from the front of data (nblocks / 2 of them), whitening XORed in. Windows
// gives threads a stack aligned to 4 bytes only; the key words in SSE2 registers' form need 16.
__attribute__((target("sse2"), force_align_arg_pointer)) void network_pairs_sse2(unsigned char *data, const uint32_t *white,
                                                        uint32_t pairs, const UndoWord *uw) {
    UndoLanes u[20];
    for (int i = 0; i < 20; i++) {
        u[i].k = _mm_set1_epi64x(static_cast<long long>(uw[i].k));
        u[i].ik = _mm_set1_epi64x(static_cast<long long>(uw[i].ik));
        u[i].m_lo = _mm_set1_epi64x(static_cast<long long>(uw[i].im & 0xFFFFFFFFu));
        u[i].m_hi = _mm_set1_epi64x(static_cast<long long>(uw[i].im >> 32));
    }
    const unsigned char *w = reinterpret_cast<const unsigned char *>(white);
    for (uint32_t n = 0; n < pairs; n++, data += 64, w += 64) {
        Lanes4 b = {lanes_load(data), lanes_load(data + 8), lanes_load(data + 16),
                    lanes_load(data + 24)};
        lanes_undo(b, u);
        lanes_store(_mm_xor_si128(b.w0, lanes_load(w)), data);
        lanes_store(_mm_xor_si128(b.w1, lanes_load(w + 8)), data + 8);
        lanes_store(_mm_xor_si128(b.w2, lanes_load(w + 16)), data + 16);
        lanes_store(_mm_xor_si128(b.w3, lanes_load(w + 24)), data + 24);
    }
}

bool have_sse2() { return __builtin_cpu_supports("sse2"); }
#else
void network_pairs_sse2(unsigned char *, const uint32_t *, uint32_t, const UndoWord *) {}
bool have_sse2() { return false; }
#endif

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
    unsigned char bytes[32];
    store_block(block, bytes);
    Rzelko_bytes(bytes, 1, chain, key);
    load_block(bytes, block);
}

void Rfukugou(uint32_t block[8], uint32_t chain[8], const uint32_t key[40],
              const uint32_t invkey[40]) {
    unsigned char bytes[32];
    store_block(block, bytes);
    Rfukugou_bytes(bytes, 1, chain, key, invkey);
    load_block(bytes, block);
}

void Rzelko_bytes(Ransuu &state, unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                  const uint32_t key[40]) {
    if (nblocks == 0) return;
    KeyWord k[20];
    forward_schedule(key, k);   // once per run, not per block
    Level0 g = level0_load(state);
    uint64_t c[4];
    chain_in(chain, c);
    uint32_t r[8];
    draw8(g, r);
    for (uint32_t n = 1; n < nblocks; n++, data += 32) {
        uint32_t ahead[8];
        encrypt_block(data, c, r, k, g, ahead);
        for (int i = 0; i < 8; i++)
            r[i] = ahead[i];
    }
    // The last block draws nothing ahead: the stream stops where its blocks end.
    encrypt_block(data, c, r, k, g, nullptr);
    chain_out(c, chain);
    level0_save(g);
}

void Rfukugou_bytes(Ransuu &state, unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                    const uint32_t key[40], const uint32_t invkey[40]) {
    UndoWord u[20];
    undo_schedule(key, invkey, u);
    // The undo reads the key words from this table in memory. Unless it looks used from
    // elsewhere, the compiler copies every word into a register of its own, which spills them
    // all to the stack and loses the widening form of the multiplies.
    __asm__("" : : "r"(u) : "memory");
    Level0 g = level0_load(state);
    unsigned char c[32];
    store_block(chain, c);
    for (uint32_t n = 0; n < nblocks; n++, data += 32)
        decrypt_block(data, c, u, g);
    load_block(c, chain);
    level0_save(g);
}

void Rfukugou_whitening(Ransuu &state, const unsigned char *data, uint32_t nblocks,
                        uint32_t chain[8], uint32_t *white) {
    if (nblocks == 0) return;
    Level0 g = level0_load(state);
    for (uint32_t n = 0; n < nblocks; n++, white += 8) {
        const uint32_t *before = chain;
        uint32_t words[8];
        if (n > 0) {
            load_block(data + 32 * (n - 1), words);
            before = words;
        }
        for (int i = 0; i < 8; i++)
            white[i] = level0_next(g) ^ before[i];
    }
    level0_save(g);
    load_block(data + 32 * (nblocks - 1), chain);
}

void Rfukugou_network(unsigned char *data, const uint32_t *white, uint32_t nblocks,
                      const uint32_t key[40], const uint32_t invkey[40]) {
    UndoWord u[20];
    undo_schedule(key, invkey, u);
    __asm__("" : : "r"(u) : "memory");   // as in Rfukugou_bytes: the key words stay in memory
    uint32_t n = 0;
    if (have_sse2()) {
        network_pairs_sse2(data, white, nblocks / 2, u);
        n = nblocks / 2 * 2;
        data += size_t{n} * 32;
        white += size_t{n} * 8;
    }
    for (; n + 2 <= nblocks; n += 2, data += 64, white += 16) {
        Block a = load_words(data), b = load_words(data + 32);
        network_undo2(a, b, u);
        store_white(a, white, data);
        store_white(b, white + 8, data + 32);
    }
    if (n < nblocks) {
        Block b = load_words(data);
        network_undo(b, u, nullptr, nullptr);
        store_white(b, white, data);
    }
}

void Rzelko_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8], const uint32_t key[40]) {
    Rzelko_bytes(job_ransuu, data, nblocks, chain, key);
}

void Rfukugou_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                    const uint32_t key[40], const uint32_t invkey[40]) {
    Rfukugou_bytes(job_ransuu, data, nblocks, chain, key, invkey);
}
