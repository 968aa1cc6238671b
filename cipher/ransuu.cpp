// The process-wide generator: seeding, the output level with its shuffle table, and the level
// hierarchy that refreshes the coefficients.
#include "cipher/ransuu.h"
#include "cipher/ransuu_internal.h"

enum { LEVELS = 21, TOP_LEVEL = LEVELS - 1, STOCK = 512, WARM_UP = 4096 };

uint64_t seed;

// Level d steps x[d] and y[d] with v <- 4v^2 + a[d]v + b[d]; a[d] = 1 (mod 4) and b[d] odd give
// each sequence the full period 2^32. Level 0 only uses x[0] as the table index.
static uint32_t x[LEVELS], y[LEVELS], a[LEVELS], b[LEVELS];
static uint32_t kosuu[LEVELS];   // steps left before the level's coefficients are refreshed
static uint32_t stock[STOCK];

static inline uint32_t qstep(uint32_t v, uint32_t ca, uint32_t cb) {
    return (4u * v + ca) * v + cb;
}

// Advances values[k] by one linear congruential step and returns it.
static inline uint32_t draw(uint32_t *values, int k) {
    values[k] = values[k] * 1103515245u + 12345u;
    return values[k];
}

Level0Coeffs level0_refresh(uint32_t x0) {
    x[0] = x0;   // level 1 reads it
    kaisou(1);
    kosuu[0] = (x[1] >> 28) + 16u;
    a[0] = (x[1] & 0xFFFFFFFCu) | 1u;
    b[0] = y[1] | 1u;
    return {a[0], b[0], kosuu[0]};
}

Level0 level0_load() { return {x[0], a[0], b[0], kosuu[0], stock}; }

void level0_save(const Level0 &g) {
    x[0] = g.x;
    a[0] = g.a;
    b[0] = g.b;
    kosuu[0] = g.left;
}

void initialize_array(uint32_t *values, int n) {
    int j = 0;
    for (int r = 0; r < 10 * n; r++) {
        uint32_t w = values[j];
        w = ((w >> 16) ^ w) * 1103515245u + 12345u;
        values[j] = w;
        j = (j < n - 1) ? j + 1 : 0;
        values[j] ^= w;
    }
    int k = 0;   // restarts at 0 whatever word the mixing ended on
    for (int d = 0; d < LEVELS; d++) {
        x[d] = draw(values, k);
        y[d] = draw(values, k);
        a[d] = (draw(values, k) & 0xFFFFFFFCu) | 1u;
        b[d] = draw(values, k) | 1u;
        kosuu[d] = 1;   // the first output cascades a refresh through every level
        k = (k < n - 1) ? k + 1 : 0;
    }
    for (int i = 0; i < STOCK; i++) {
        stock[i] = draw(values, k);
        k = (k < n - 1) ? k + 1 : 0;
    }
    Level0 g = level0_load();
    for (int i = 0; i < WARM_UP; i++)
        level0_next(g);
    level0_save(g);
}

void kaisou(uint32_t d) {
    // Level 20 has no level above it: its counter just keeps running down, never refreshed.
    // The recursion is therefore at most 20 calls deep.
    if (--kosuu[d] == 0 && d < TOP_LEVEL) {
        kaisou(d + 1);
        kosuu[d] = ((x[d + 1] ^ x[d - 1]) >> 28) + 16u;
        y[0] = qstep(y[0], a[0], b[0]);
        a[d] = ((x[d + 1] ^ y[d - 1]) & 0xFFFFFFFCu) | 1u;   // y[0] already stepped when d = 1
        b[d] = (y[d + 1] ^ x[d - 1]) | 1u;
    }
    x[d] = qstep(x[d], a[d], b[d]);
    y[d] = qstep(y[d], a[d], b[d]);
}

uint32_t makeransuu() {
    Level0 g = level0_load();
    uint32_t v = level0_next(g);
    level0_save(g);
    return v;
}

void makeransuu_fill(uint32_t *out, int n) {
    Level0 g = level0_load();
    for (int i = 0; i < n; i++)
        out[i] = level0_next(g);
    level0_save(g);
}

void seed_stir(uint32_t ticks) { seed += (uint64_t)ticks; }

void seed_step() { seed = seed * 6364136223846793005ull + 1u; }

void ransuu_peek(uint32_t *x0, const uint32_t **stock_table) {
    *x0 = x[0];
    *stock_table = stock;
}
