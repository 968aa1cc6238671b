// The output level's state for fast runs of draws, and a read-only view of it for tests.
#pragma once

#include "cipher/ransuu.h"

#include <stdint.h>

// x[0] (the word that picks the next table slot) and the 512-word shuffle table.
void ransuu_peek(const Ransuu &r, uint32_t *x0, const uint32_t **stock_table);
void ransuu_peek(uint32_t *x0, const uint32_t **stock_table);

// The coefficients of the output level after a refresh and the steps until the next one.
struct Level0Coeffs {
    uint32_t a, b, left;
};
// Refreshes the output level from the level above (x0 is the caller's current x[0], which the
// refresh reads). Out of line: it runs once every 16 to 31 outputs.
Level0Coeffs level0_refresh(Ransuu &r, uint32_t x0);

// The output level copied into locals for a run of draws, so x[0], a[0], b[0] and the counter
// stay in registers instead of being re-read from the state for every word. Between
// level0_load and level0_save nothing else may use that generator.
struct Level0 {
    uint32_t x, a, b, left;
    Ransuu *state;   // its shuffle table is addressed through it: one register for both
};
Level0 level0_load(Ransuu &r);
void level0_save(const Level0 &g);

// The next output: the same steps as makeransuu, on the local copy.
inline __attribute__((always_inline)) uint32_t level0_next(Level0 &g) {
    if (--g.left == 0) {
        Level0Coeffs c = level0_refresh(*g.state, g.x);
        g.a = c.a;
        g.b = c.b;
        g.left = c.left;
    }
    uint32_t t = (4u * g.x + g.a) * g.x + g.b;
    uint32_t i = g.x >> 23;
    uint32_t *stock = g.state->stock;
    uint32_t s = stock[i];
    // The table load is the generator's serial chain (x -> slot -> x). Left alone the compiler
    // computes the slot's address once for the load and the store, one instruction more on
    // that chain; the empty asm makes it address the load directly.
    __asm__("" : "+r"(i));
    g.x = s;
    stock[i] = t;
    // Read after the store: when t indexes slot i the two t cancel and the output is s.
    return s ^ t ^ stock[t >> 23];
}
