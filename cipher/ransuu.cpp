// The generator: seeding, the output level with its shuffle table, and the level hierarchy that
// refreshes the coefficients. Everything works on a caller's Ransuu; the job thread's is here.
#include "cipher/ransuu.h"
#include "cipher/ransuu_internal.h"

enum { LEVELS = RANSUU_LEVELS, TOP_LEVEL = LEVELS - 1, STOCK = RANSUU_STOCK, WARM_UP = 4096 };

uint64_t seed;
Ransuu job_ransuu;

// a[d] = 1 (mod 4) and b[d] odd give each level's sequences the full period 2^32.
static inline uint32_t qstep(uint32_t v, uint32_t ca, uint32_t cb) {
    return (4u * v + ca) * v + cb;
}

// Advances values[k] by one linear congruential step and returns it.
static inline uint32_t draw(uint32_t *values, int k) {
    values[k] = values[k] * 1103515245u + 12345u;
    return values[k];
}

Level0Coeffs level0_refresh(Ransuu &r, uint32_t x0) {
    r.x[0] = x0;   // level 1 reads it
    kaisou(r, 1);
    r.kosuu[0] = (r.x[1] >> 28) + 16u;
    r.a[0] = (r.x[1] & 0xFFFFFFFCu) | 1u;
    r.b[0] = r.y[1] | 1u;
    return {r.a[0], r.b[0], r.kosuu[0]};
}

Level0 level0_load(Ransuu &r) { return {r.x[0], r.a[0], r.b[0], r.kosuu[0], &r}; }

void level0_save(const Level0 &g) {
    Ransuu &r = *g.state;
    r.x[0] = g.x;
    r.a[0] = g.a;
    r.b[0] = g.b;
    r.kosuu[0] = g.left;
}

void initialize_array(Ransuu &r, uint32_t *values, int n) {
    int j = 0;
    for (int i = 0; i < 10 * n; i++) {
        uint32_t w = values[j];
        w = ((w >> 16) ^ w) * 1103515245u + 12345u;
        values[j] = w;
        j = (j < n - 1) ? j + 1 : 0;
        values[j] ^= w;
    }
    int k = 0;   // restarts at 0 whatever word the mixing ended on
    for (int d = 0; d < LEVELS; d++) {
        r.x[d] = draw(values, k);
        r.y[d] = draw(values, k);
        r.a[d] = (draw(values, k) & 0xFFFFFFFCu) | 1u;
        r.b[d] = draw(values, k) | 1u;
        r.kosuu[d] = 1;   // the first output cascades a refresh through every level
        k = (k < n - 1) ? k + 1 : 0;
    }
    for (int i = 0; i < STOCK; i++) {
        r.stock[i] = draw(values, k);
        k = (k < n - 1) ? k + 1 : 0;
    }
    Level0 g = level0_load(r);
    for (int i = 0; i < WARM_UP; i++)
        level0_next(g);
    level0_save(g);
}

void initialize_array(uint32_t *values, int n) { initialize_array(job_ransuu, values, n); }

void kaisou(Ransuu &r, uint32_t d) {
    // Level 20 has no level above it: its counter just keeps running down, never refreshed.
    // The recursion is therefore at most 20 calls deep.
    if (--r.kosuu[d] == 0 && d < TOP_LEVEL) {
        kaisou(r, d + 1);
        r.kosuu[d] = ((r.x[d + 1] ^ r.x[d - 1]) >> 28) + 16u;
        r.y[0] = qstep(r.y[0], r.a[0], r.b[0]);
        r.a[d] = ((r.x[d + 1] ^ r.y[d - 1]) & 0xFFFFFFFCu) | 1u;   // y[0] already stepped when d = 1
        r.b[d] = (r.y[d + 1] ^ r.x[d - 1]) | 1u;
    }
    r.x[d] = qstep(r.x[d], r.a[d], r.b[d]);
    r.y[d] = qstep(r.y[d], r.a[d], r.b[d]);
}

uint32_t makeransuu(Ransuu &r) {
    Level0 g = level0_load(r);
    uint32_t v = level0_next(g);
    level0_save(g);
    return v;
}

uint32_t makeransuu() { return makeransuu(job_ransuu); }

void makeransuu_fill(Ransuu &r, uint32_t *out, int n) {
    Level0 g = level0_load(r);
    for (int i = 0; i < n; i++)
        out[i] = level0_next(g);
    level0_save(g);
}

void makeransuu_fill(uint32_t *out, int n) { makeransuu_fill(job_ransuu, out, n); }

void seed_stir(uint32_t ticks) { seed += (uint64_t)ticks; }

void seed_step() { seed = seed * 6364136223846793005ull + 1u; }

void ransuu_peek(const Ransuu &r, uint32_t *x0, const uint32_t **stock_table) {
    *x0 = r.x[0];
    *stock_table = r.stock;
}

void ransuu_peek(uint32_t *x0, const uint32_t **stock_table) {
    ransuu_peek(job_ransuu, x0, stock_table);
}
