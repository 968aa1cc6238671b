// The generator's output stream, its reseeding, the shuffle step's self-index case and the time
// seed arithmetic.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "cipher/ransuu.h"
#include "cipher/ransuu_internal.h"

namespace {

struct StreamVector {
    std::vector<uint32_t> words;      // seeding words
    std::vector<uint32_t> outputs;    // the first outputs after seeding
};

// Worked outputs published with the generator's definition.
const StreamVector stream_vectors[] = {
    {{0, 0}, {0x4EB8FA0B, 0xB227078A, 0x5290AFA3, 0xF43AC43E,
              0xDF1C6B9B, 0x65170834, 0x6572A2D3, 0x735F1D85}},
    {{1, 2}, {0x3BC0303D, 0x15F4468E, 0xB0B56925, 0xDB3B287A,
              0x135E8A89, 0x5AB87FA1, 0x1B54A745, 0x5D08C898}},
    {std::vector<uint32_t>(16, 0), {0x0C511136}},
};

void seed_with(std::vector<uint32_t> words) {   // by value: the array is scratch
    initialize_array(words.data(), (int)words.size());
}

// A million outputs folded into one word, order-sensitive.
uint32_t fold_million() {
    uint32_t fold = 0;
    for (int i = 0; i < 1000000; i++)
        fold = ((fold << 5) | (fold >> 27)) ^ makeransuu();
    return fold;
}

}  // namespace

TEST(Generator, FirstOutputsMatchPublishedVectors) {
    for (const StreamVector &v : stream_vectors) {
        SCOPED_TRACE(::testing::Message() << "seeding with " << v.words.size() << " words, first "
                                          << std::hex << v.words[0]);
        seed_with(v.words);
        for (size_t i = 0; i < v.outputs.size(); i++)
            EXPECT_EQ(makeransuu(), v.outputs[i]) << "output " << i;
    }
}

// Each Ransuu is a whole generator: draws interleaved across states (and the job thread's)
// give every state its own stream, as if each ran alone.
TEST(Generator, SeparateStatesKeepSeparateStreams) {
    Ransuu one, two;
    std::vector<uint32_t> w0 = stream_vectors[0].words, w1 = stream_vectors[1].words;
    initialize_array(one, w0.data(), (int)w0.size());
    seed_with(stream_vectors[1].words);
    initialize_array(two, w1.data(), (int)w1.size());
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(makeransuu(one), stream_vectors[0].outputs[i]) << "first state, output " << i;
        EXPECT_EQ(makeransuu(), stream_vectors[1].outputs[i]) << "job state, output " << i;
        uint32_t w;
        makeransuu_fill(two, &w, 1);
        EXPECT_EQ(w, stream_vectors[1].outputs[i]) << "second state, output " << i;
    }
    // A long run crosses refreshes of the upper levels, which must stay within their state.
    seed_with(stream_vectors[0].words);
    for (int i = 0; i < 8; i++)
        makeransuu();
    uint32_t fold = 0;
    for (int i = 0; i < 1000000; i++) {
        uint32_t v = makeransuu(one);
        fold = ((fold << 5) | (fold >> 27)) ^ v;
        makeransuu(two);
    }
    EXPECT_EQ(fold, fold_million()) << "a state interleaved with another drew another stream";
}

TEST(Generator, FillDrawsTheSameStreamAsSingleCalls) {
    uint32_t out[8];
    seed_with({0, 0});
    makeransuu_fill(out, 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(out[i], stream_vectors[0].outputs[i]) << "output " << i;
}

TEST(Generator, ReseedingForgetsEverythingDrawnBefore) {
    // A long run moves the upper levels far from their seeded state; a reseed must reset them all.
    seed_with({1, 2});
    for (int i = 0; i < 300000; i++)
        makeransuu();
    seed_with({0, 0});
    for (uint32_t expected : stream_vectors[0].outputs)
        EXPECT_EQ(makeransuu(), expected);

    seed_with({0, 0});
    uint32_t first = fold_million();
    seed_with({1, 2});
    fold_million();
    seed_with({0, 0});
    EXPECT_EQ(fold_million(), first) << "the long run drifts after reseeding";
}

TEST(Generator, LongRunMatchesIndependentValues) {
    // Seeded with (1, 2); output n and FNV-1a 64 over the little-endian bytes of outputs 1..n,
    // computed by two independent implementations of the generator. Levels that refresh only
    // after millions of outputs are exercised here: a writer and a reader share the generator,
    // so a round trip would not see them drift.
    struct Row { uint32_t n; uint32_t output; uint64_t fnv; };
    const Row rows[] = {
        {1024, 0x7889D56B, 0x38946C19A98E87F8ull},
        {2048, 0x637D6832, 0x25E8B7042D819FD3ull},
        {4096, 0xB76D2936, 0x0E58EDCF34DED68Aull},
        {8192, 0x838EAD56, 0x556F7770EAF9312Aull},
        {16384, 0xC70861D2, 0xC1266B97F15FC348ull},
        {32768, 0x2AB19994, 0x36C4CDBBDD5A1AA4ull},
        {65536, 0x15CE3A2C, 0x0D3693587E0D87B2ull},
        {131072, 0xA29EC297, 0x8F19818600D4AF82ull},
        {262144, 0x35169552, 0x240EEA24534640A4ull},
        {524288, 0x1ED893D4, 0x799CABDB06DEA791ull},
        {1048576, 0xF9D7DB31, 0x7D29687444B86059ull},
        {2097152, 0x9F4A8A6D, 0x7EAE44DE4E23D869ull},
        {4194304, 0x1648EB6C, 0xF2DCC329974996D2ull},
        {8388608, 0xC6B30947, 0xDEAF8CF3CE9B33C9ull},
        {16777216, 0x5CAE1D04, 0x11081342D8C0E7DDull},
        {33554432, 0xB15DBAB8, 0xD0C4219F352A7FD2ull},
        {67108864, 0x264D2CC1, 0xFA1D9DD45215A52Aull},
        {134217728, 0xD433F51C, 0xC5EAC0DCDA67CACCull},
        {268435456, 0x652D9E6E, 0x2E874FBFC447F8DDull},
    };
    seed_with({1, 2});
    uint64_t fnv = 0xcbf29ce484222325ull;
    uint32_t n = 0;
    for (const Row &row : rows) {
        uint32_t out = 0;
        while (n < row.n) {
            out = makeransuu();
            n++;
            for (int b = 0; b < 4; b++) {
                fnv ^= (out >> (8 * b)) & 0xFF;
                fnv *= 0x100000001b3ull;
            }
        }
        EXPECT_EQ(out, row.output) << "output " << row.n;
        ASSERT_EQ(fnv, row.fnv) << "fnv of outputs 1.." << row.n << std::hex << " got " << fnv;
    }
}

TEST(Generator, SelfIndexedSlotYieldsTheOldTableWord) {
    // When the new table word t indexes the slot it was just stored in, the output is the old
    // word s that the slot held (which also became x[0]).
    seed_with({1, 2});
    int cases = 0;
    for (int n = 0; n < 200000 && cases < 5; n++) {
        uint32_t x0;
        const uint32_t *stock;
        ransuu_peek(&x0, &stock);
        uint32_t slot = x0 >> 23;
        uint32_t out = makeransuu();
        ransuu_peek(&x0, &stock);   // x0 is now s, stock[slot] is now t
        if ((stock[slot] >> 23) == slot) {
            EXPECT_EQ(out, x0) << "output " << n;
            cases++;
        } else {
            EXPECT_EQ(out, x0 ^ stock[slot] ^ stock[stock[slot] >> 23]) << "output " << n;
        }
    }
    EXPECT_GT(cases, 0) << "no self-indexed step seen";
}

TEST(TimeSeed, StepWrapsAndStirCarries) {
    struct Case { uint64_t before; uint64_t after; };
    // seed*0x5851F42D4C957F2D + 1 mod 2^64, worked by hand.
    const Case steps[] = {
        {0, 1},
        {1, 0x5851F42D4C957F2Eull},
        {0xFFFFFFFFFFFFFFFFull, 0xA7AE0BD2B36A80D4ull},   // -M + 1
    };
    for (const Case &c : steps) {
        seed = c.before;
        seed_step();
        EXPECT_EQ(seed, c.after) << std::hex << c.before;
    }
    struct Stir { uint64_t before; uint32_t ticks; uint64_t after; };
    const Stir stirs[] = {
        {0x00000001FFFFFFF0ull, 0x20, 0x0000000200000010ull},   // carry into the high half
        {0, 0xFFFFFFFFu, 0x00000000FFFFFFFFull},                // zero-extended, not signed
        {0xFFFFFFFFFFFFFFFFull, 1, 0},                          // wraps mod 2^64
    };
    for (const Stir &c : stirs) {
        seed = c.before;
        seed_stir(c.ticks);
        EXPECT_EQ(seed, c.after) << std::hex << c.before << " + " << c.ticks;
    }
}
