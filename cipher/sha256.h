// SHA-256 (FIPS 180-2) over memory, and Base64 (RFC 4648 alphabet).
#pragma once

#include <stddef.h>
#include <stdint.h>

struct Sha256 {
    uint32_t h[8];             // chaining words H0..H7
    uint64_t count;            // bytes fed so far
    unsigned char buf[64];     // a partial block waiting for more bytes
};

// Loads the initial hash value.
void SHA256_int(Sha256 *s);
// Feeds n bytes; full 64-byte blocks are compressed as they complete.
void SHA256_process(Sha256 *s, const unsigned char *data, size_t n);
// Pads (0x80, zeros, 64-bit big-endian bit length), compresses the last one or two blocks and
// copies H0..H7 into state.
void SHA256_finish(Sha256 *s, uint32_t state[8]);
// Message schedule and the 64 compression steps of one 64-byte block.
void SHA256_transform(uint32_t h[8], const unsigned char block[64]);

// The 32 digest bytes as the key-file password uses them: H0..H7, each least significant byte first.
void digest_bytes(const uint32_t state[8], unsigned char bytes[32]);

// Base64 of `length` bytes: four characters per three bytes, a final partial group padded with
// '=', CR LF after every 16th full group and at the end, then a NUL. text needs room for
// 4 * ceil(length / 3) + 2 * (length / 48) + 3 bytes.
void encode64(const unsigned char *bytes, int length, char *text);
// The four characters of one 24-bit group, most significant six bits first.
void encode_char(uint32_t group, char *text);
