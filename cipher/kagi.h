// Key schedule: the password block and an entry's random block become the forward key (and for
// decryption the inverse key) of the block transform, leaving the generator at the start of the
// entry's whitening stream.
#pragma once

#include "cipher/ransuu.h"

#include <stdint.h>

// Password block: the password's Shift-JIS bytes then zero bytes, 64 bytes as 16 little-endian
// words. Written by password intake only.
extern uint32_t kagikazu0[16];

// A fresh random block: seeds the job thread's generator with (low, high) of `seed` and takes 8 outputs.
// Reads `seed` without changing it.
void ransuu0sakusei(uint32_t out[8]);
enum KeyMode { KEY_ENCRYPT = 1, KEY_DECRYPT = 2 };
// Seeds the generator with kagikazu0 and `random`, then key[0..39] <- 40 outputs. KEY_DECRYPT
// also fills invkey with the inverse of each 64-bit key word; KEY_ENCRYPT leaves it alone.
// The entry's whitening stream then comes from g: a worker thread passes its own generator.
void kagikazusakusei(Ransuu &g, const uint32_t random[8], uint32_t key[40], uint32_t invkey[40],
                     int mode);
void kagikazusakusei(const uint32_t random[8], uint32_t key[40], uint32_t invkey[40], int mode);
// Replaces the 64-bit word p[0] (low) + 2^32 p[1] (high) by its inverse for the odd multiply
// W -> W(2K+1) + K, i.e. (2R+1)(2V+1) = 1 (mod 2^65).
void inverse(uint32_t *p);
