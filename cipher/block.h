// The 32-byte block transform: whitening with eight generator words, chaining with the previous
// ciphertext block, and a keyed 64-bit mixing network. One cipher stream per entry: key schedule,
// chaining value = the random block, then every block in file order with nothing else using the
// generator in between.
#pragma once

#include "cipher/ransuu.h"

#include <stdint.h>

// Enciphers block in place; chain (the previous ciphertext, or the random block at the start)
// becomes this ciphertext. Draws eight generator words.
void Rzelko(uint32_t block[8], uint32_t chain[8], const uint32_t key[40]);
// Deciphers block in place; chain becomes the ciphertext that came in. Draws eight words.
void Rfukugou(uint32_t block[8], uint32_t chain[8], const uint32_t key[40],
              const uint32_t invkey[40]);

// 32 bytes <-> eight little-endian words.
void load_block(const unsigned char *bytes, uint32_t w[8]);
void store_block(const uint32_t w[8], unsigned char *bytes);

// The same transforms over nblocks consecutive 32-byte blocks in place, in file byte order,
// drawing from g (the generator the entry's key schedule was run on) or from job_ransuu.
void Rzelko_bytes(Ransuu &g, unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                  const uint32_t key[40]);
void Rfukugou_bytes(Ransuu &g, unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                    const uint32_t key[40], const uint32_t invkey[40]);
void Rzelko_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8], const uint32_t key[40]);
void Rfukugou_bytes(unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                    const uint32_t key[40], const uint32_t invkey[40]);

// Rfukugou_bytes in two parts, for deciphering on several threads. The first is the serial one:
// for the ciphertext blocks at data, the eight generator words each block draws, XORed with the
// ciphertext before it (chain for the first); chain becomes the last block's ciphertext and
// white (8 words per block) takes the result. The second undoes the network of any run of those
// blocks, independently of the others, and XORs in their words: together, what Rfukugou_bytes does.
void Rfukugou_whitening(Ransuu &g, const unsigned char *data, uint32_t nblocks, uint32_t chain[8],
                        uint32_t *white);
void Rfukugou_network(unsigned char *data, const uint32_t *white, uint32_t nblocks,
                      const uint32_t key[40], const uint32_t invkey[40]);
