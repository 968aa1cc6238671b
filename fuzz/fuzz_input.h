// What one input of the container fuzz target means, shared by the target and its seed maker.
//
// Byte 0 holds flags; the rest is the body:
//   bit 0     0: the body is the container file as it is;
//             1: the body is framed plaintext that the target enciphers with FUZZ_PASSWORD, so
//                mutations reach the deciphered headers, names, sizes and zlib streams
//   bit 1     wipe the container after a clean decryption
//   bits 2-3  how every box is answered: 0 Yes/overwrite, 1 No/rename, 2 Cancel/stop, 3 by turns
//   bits 4-7  k > 0: the stop button is pressed when the bar reaches 7k percent
//
// Framed plaintext: entries of [n: 16-bit little-endian block count][32-byte random block]
// [n * 32 bytes, deciphered]. Each entry is enciphered with its own cipher stream from its random
// block, as the encryptor writes it. Where the body ends inside an entry, its whole blocks are
// enciphered and the bytes left over are written as they are; fewer than 34 bytes left (no room
// for a count and a random block) are written as they are too: cut and stray bytes stay reachable.
#pragma once

#include <stdint.h>

enum : uint8_t {
    FUZZ_FRAMED = 1,
    FUZZ_WIPE = 2,
    FUZZ_ANSWER_SHIFT = 2,
    FUZZ_STOP_SHIFT = 4,
};
enum { FUZZ_FRAME_HEAD = 2 + 32 };

// Every input is read with this password (one of the fixture containers' passwords).
#define FUZZ_PASSWORD "correct horse battery"
