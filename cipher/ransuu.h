// The pseudo-random generator (21 levels of quadratic congruential sequences feeding a 512-word
// shuffle table) and the 64-bit time seed that fresh random material comes from.
//
// The generator's whole state is a Ransuu value, so several threads can each run their own. The
// functions without a state argument work on job_ransuu, the generator of the thread that runs
// the job (and of the decryptor stub): it draws every random block, in entry order.
#pragma once

#include <stdint.h>

enum { RANSUU_LEVELS = 21, RANSUU_STOCK = 512 };

struct Ransuu {
    // Level d steps x[d] and y[d] with v <- 4v^2 + a[d]v + b[d]; level 0 only uses x[0] as the
    // table index. kosuu[d] counts the steps left before the level's coefficients are refreshed.
    uint32_t x[RANSUU_LEVELS], y[RANSUU_LEVELS], a[RANSUU_LEVELS], b[RANSUU_LEVELS];
    uint32_t kosuu[RANSUU_LEVELS];
    uint32_t stock[RANSUU_STOCK];
};

extern Ransuu job_ransuu;

// Time seed: set at start-up, stirred with the tick count and stepped by the writers and the wiper.
extern uint64_t seed;

// Resets the whole generator from values[0..n-1] (n >= 1); the array is scratch and is left
// changed. Ends with 4096 discarded outputs.
void initialize_array(Ransuu &g, uint32_t *values, int n);
void initialize_array(uint32_t *values, int n);
// Next 32-bit output.
uint32_t makeransuu(Ransuu &g);
uint32_t makeransuu();
// Fills out[0..n-1] with the next n outputs, as n calls of makeransuu would (one call per block
// for the block transform).
void makeransuu_fill(Ransuu &g, uint32_t *out, int n);
void makeransuu_fill(uint32_t *out, int n);
// Steps level d (1 to 20), refreshing its coefficients from the neighbouring levels when its
// counter runs out. Only the generator itself calls it.
void kaisou(Ransuu &g, uint32_t d);

void seed_stir(uint32_t ticks);   // seed += ticks (zero-extended; the carry reaches the high half)
void seed_step();                 // seed = seed * 6364136223846793005 + 1 (mod 2^64)
