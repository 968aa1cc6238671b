// Key schedule and the inverse of key words for the odd multiply.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <random>

#include "cipher/kagi.h"
#include "cipher/ransuu.h"

namespace {

// Word 0 is the low half, the same (low, high) order that inverse works on.
uint64_t join(const uint32_t *p) { return (uint64_t)p[0] | ((uint64_t)p[1] << 32); }

// inverse changes the pair in place, so the result is read back from p.
uint64_t inverse64(uint64_t v) {
    uint32_t p[2] = {(uint32_t)v, (uint32_t)(v >> 32)};
    inverse(p);
    return join(p);
}

// W(2K+1) + K mod 2^64, the definition of the odd multiply.
uint64_t odd_mul(uint64_t w, uint64_t k) { return w * (2 * k + 1) + k; }

}  // namespace

// Case 1 works out as 3w + 1 times 0xAAAAAAAAAAAAAAAB plus 0x5555555555555555: 3 and
// 0xAAAAAAAAAAAAAAAB are inverses mod 2^64, and w + 0xAAAA..AB + 0x5555..55 wraps back to w.
TEST(Inverse, PublishedValues) {
    struct Case { uint64_t v, inv; };
    const Case cases[] = {
        {0, 0},
        {1, 0x5555555555555555ull},
        {2, 0x6666666666666666ull},
        {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inverse64(c.v), c.inv) << std::hex << c.v;
}

TEST(Inverse, OddMultiplyThenInverseGivesBackTheWord) {
    uint64_t s = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "random seed " << s);
    std::mt19937_64 rng(s);
    for (int i = 0; i < 2000; i++) {
        uint64_t k = rng(), w = rng();
        // Halves that a 32-bit carry mistake would break.
        if (i % 4 == 1) k |= 0xFFFFFFFFull;
        // Cases 2 mod 4 clear the low half of k, the opposite edge to the all-ones low half of
        // cases 1 mod 4.
        if (i % 4 == 2) k &= 0xFFFFFFFF00000000ull;
        ASSERT_EQ(odd_mul(odd_mul(w, k), inverse64(k)), w) << std::hex << "k " << k << " w " << w;
    }
}

TEST(KeySchedule, RandomBlockFromSeedIsTheLowHighSeeding) {
    // seed halves (low, high) = (0, 0) and (1, 2) give the generator's published first outputs.
    struct Case { uint64_t seed; uint32_t out[8]; };
    const Case cases[] = {
        {0, {0x4EB8FA0B, 0xB227078A, 0x5290AFA3, 0xF43AC43E,
             0xDF1C6B9B, 0x65170834, 0x6572A2D3, 0x735F1D85}},
        {0x0000000200000001ull, {0x3BC0303D, 0x15F4468E, 0xB0B56925, 0xDB3B287A,
                                 0x135E8A89, 0x5AB87FA1, 0x1B54A745, 0x5D08C898}},
    };
    for (const Case &c : cases) {
        // seed is the global 64-bit time seed; its low word 1 and high word 2 give the (1, 2)
        // seeding.
        seed = c.seed;
        uint32_t out[8];
        ransuu0sakusei(out);
        EXPECT_EQ(seed, c.seed) << "the seed must not move";
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(out[i], c.out[i]) << std::hex << "seed " << c.seed << " word " << i;
    }
}

TEST(KeySchedule, ModesShareTheForwardKeyAndTheStreamPosition) {
    for (int i = 0; i < 16; i++)
        kagikazu0[i] = 0x01010101u * (uint32_t)(i + 1);
    const uint32_t random[8] = {1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFF};
    uint32_t key1[40], key2[40], inv1[40], inv2[40];
    // Filled with 0xA5 bytes so that any word written in mode 1 shows.
    memset(inv1, 0xA5, sizeof inv1);

    kagikazusakusei(random, key1, inv1, 1);
    // The next draw shows where the key schedule left the shared generator.
    uint32_t next1 = makeransuu();
    kagikazusakusei(random, key2, inv2, 2);
    uint32_t next2 = makeransuu();

    EXPECT_EQ(memcmp(key1, key2, sizeof key1), 0);
    EXPECT_EQ(next1, next2) << "both modes must leave the generator at the same point";
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(inv1[i], 0xA5A5A5A5u) << "mode 1 wrote the inverse key, word " << i;
    for (int i = 0; i < 40; i += 2)
        EXPECT_EQ(inv2[i] | ((uint64_t)inv2[i + 1] << 32), inverse64(join(key2 + i))) << "pair " << i / 2;

    // The key depends on the random block and on the password block.
    uint32_t other[40];
    uint32_t random2[8];
    memcpy(random2, random, sizeof random2);
    // Flips one bit of the last random word while the password block stays unchanged.
    random2[7] ^= 1;
    kagikazusakusei(random2, other, inv2, 1);
    EXPECT_NE(memcmp(key1, other, sizeof key1), 0);
    // The top bit of the last password word changes, and the original random block is used again.
    kagikazu0[15] ^= 0x80000000u;
    kagikazusakusei(random, other, inv2, 1);
    EXPECT_NE(memcmp(key1, other, sizeof key1), 0);
}
