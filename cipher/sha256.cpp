// SHA-256 over memory and Base64: the pure computation behind the key-file password.
#include "cipher/sha256.h"

#include <string.h>

// The 64 words the compression adds, one per step, indexed by step number in SHA256_transform.
static const uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Every caller passes a count from 2 to 25, so neither shift reaches 32.
static inline uint32_t rotr(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

// Starts a message: count 0 tells SHA256_process that buf holds no bytes. Call it before the first
// SHA256_process and again after SHA256_finish, which leaves h and count spent.
void SHA256_int(Sha256 *s) {
    static const uint32_t initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    for (int i = 0; i < 8; i++)
        s->h[i] = initial[i];
    s->count = 0;
}

void SHA256_transform(uint32_t h[8], const unsigned char block[64]) {
    uint32_t m[64];
    // Message words are big-endian: bytes 01 02 03 04 give 0x01020304; words 16 to 63 each come
    // from four earlier ones.
    for (int i = 0; i < 16; i++)
        m[i] = ((uint32_t)block[4 * i] << 24) | ((uint32_t)block[4 * i + 1] << 16) |
               ((uint32_t)block[4 * i + 2] << 8) | (uint32_t)block[4 * i + 3];
    for (int i = 16; i < 64; i++) {
        uint32_t s0 = rotr(m[i - 15], 7) ^ rotr(m[i - 15], 18) ^ (m[i - 15] >> 3);
        uint32_t s1 = rotr(m[i - 2], 17) ^ rotr(m[i - 2], 19) ^ (m[i - 2] >> 10);
        m[i] = m[i - 16] + s0 + m[i - 7] + s1;
    }
    // Here k is the eighth working variable, started from h[7], not a round constant.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; i++) {
        uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                      round_constants[i] + m[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g; g = f; f = e; e = d + t1;
        d = c; c = b; b = a; a = t1 + t2;
    }
    // Adding the working variables back into h chains this block onto every earlier one.
    h[0] += a; h[1] += b; h[2] += c; h[3] += d;
    h[4] += e; h[5] += f; h[6] += g; h[7] += k;
}

void SHA256_process(Sha256 *s, const unsigned char *data, size_t n) {
    // Only bytes past the last full block stay in buf, so count mod 64 is how many. Example: count
    // 60, n 10 gives used 60 and take 4; buf completes and is compressed, then 6 bytes are kept,
    // and 70 mod 64 = 6 agrees.
    size_t used = (size_t)(s->count % 64);
    s->count += n;
    if (used != 0) {
        size_t take = 64 - used < n ? 64 - used : n;
        memcpy(s->buf + used, data, take);
        data += take;
        n -= take;
        // The block is still short: count is already updated, so the next call finds the new
        // offset.
        if (used + take < 64)
            return;
        SHA256_transform(s->h, s->buf);
    }
    for (; n >= 64; n -= 64, data += 64)
        SHA256_transform(s->h, data);
    // The tail of fewer than 64 bytes; with none left this copies nothing.
    memcpy(s->buf, data, n);
}

void SHA256_finish(Sha256 *s, uint32_t state[8]) {
    size_t used = (size_t)(s->count % 64);
    uint64_t bits = s->count * 8;
    s->buf[used++] = 0x80;
    // Example: count 55 puts 0x80 at 55 and the length fits at 56; count 56 puts 0x80 at 56, so
    // the length needs a second, all-zero block.
    if (used > 56) {   // no room for the length: it goes into one more block
        memset(s->buf + used, 0, 64 - used);
        SHA256_transform(s->h, s->buf);
        used = 0;
    }
    memset(s->buf + used, 0, 56 - used);
    // The bit length goes in big-endian, most significant byte at 56.
    for (int i = 0; i < 8; i++)
        s->buf[56 + i] = (unsigned char)(bits >> (56 - 8 * i));
    SHA256_transform(s->h, s->buf);
    for (int i = 0; i < 8; i++)
        state[i] = s->h[i];
}

void digest_bytes(const uint32_t state[8], unsigned char bytes[32]) {
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 4; j++)
            bytes[4 * i + j] = (unsigned char)(state[i] >> (8 * j));
}

void encode_char(uint32_t group, char *text) {
    // Only the low 24 bits of group are read: six bits per character at shifts 18, 12, 6, 0.
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 4; i++)
        text[i] = alphabet[(group >> (18 - 6 * i)) & 63u];
}

void encode64(const unsigned char *bytes, int length, char *text) {
    int i = 0, groups = 0;
    // After every 16th group, that is every 64 characters, comes a CR LF. When length is a
    // multiple of 48 the closing CR LF follows that one as well.
    for (; i + 3 <= length; i += 3) {
        encode_char(((uint32_t)bytes[i] << 16) | ((uint32_t)bytes[i + 1] << 8) | bytes[i + 2], text);
        text += 4;
        if (++groups % 16 == 0) {
            *text++ = '\r';
            *text++ = '\n';
        }
    }
    int left = length - i;
    // left is 0, 1 or 2: the missing bytes count as zero, and '=' replaces each character past
    // them (one for two bytes, two for one).
    if (left > 0) {
        uint32_t group = (uint32_t)bytes[i] << 16;
        if (left == 2)
            group |= (uint32_t)bytes[i + 1] << 8;
        encode_char(group, text);
        text[3] = '=';
        if (left == 1)
            text[2] = '=';
        text += 4;
    }
    *text++ = '\r';
    *text++ = '\n';
    *text = '\0';
}
