// The one process-wide pseudo-random generator (21 levels of quadratic congruential sequences
// feeding a 512-word shuffle table) and the 64-bit time seed that fresh random material comes from.
#pragma once

#include <stdint.h>

// Time seed: set at start-up, stirred with the tick count and stepped by the writers and the wiper.
extern uint64_t seed;

// Resets the whole generator from values[0..n-1] (n >= 1); the array is scratch and is left
// changed. Ends with 4096 discarded outputs.
void initialize_array(uint32_t *values, int n);
// Next 32-bit output.
uint32_t makeransuu();
// Fills out[0..n-1] with the next n outputs, as n calls of makeransuu would (one call per block
// for the block transform).
void makeransuu_fill(uint32_t *out, int n);
// Steps level d (1 to 20), refreshing its coefficients from the neighbouring levels when its
// counter runs out. Only the generator itself calls it.
void kaisou(uint32_t d);

void seed_stir(uint32_t ticks);   // seed += ticks (zero-extended; the carry reaches the high half)
void seed_step();                 // seed = seed * 6364136223846793005 + 1 (mod 2^64)
