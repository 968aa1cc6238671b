// Progress counting: the bar moves once per `nprogress` blocks, never past 100 percent, with the
// counter text "%3d" and a full-width percent sign; the encryptor's ticks add up to its totals.
#include <gtest/gtest.h>

#include <string>

#include "jobs/encrypt.h"
#include "jobs/filelist.h"
#include "jobs/progress.h"
#include "jobs/encrypt.h"
#include "jobs/filelist.h"
#include "format/format.h"
#include "jobs/progress.h"
#include "tests/support/scripted_window.h"
#include "tests/test_encrypt_support.h"

using namespace enc;

namespace {

// "％" in Shift-JIS is 0x81 0x93.
std::string counter(const char *digits) { return std::string(digits) + "\x81\x93"; }

TEST(Progress, ThresholdsAndCounterText) {
    struct Case {
        uint32_t blocks, calls;
        uint32_t steps;        // times the bar moves
    } cases[] = {
        {250, 250, 100},   // nprogress 2: 100 percent after 200 calls, the last 50 do nothing
        {50, 50, 50},      // nprogress 0: every call moves the bar
        {50, 130, 100},    // ... but never past 100
        {1000, 999, 99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocks);
        reset_job();
        ScriptedWindow w;
        nprogress = c.blocks / 100;
        for (uint32_t i = 0; i < c.calls; i++) nprogresssyori();
        ASSERT_EQ(w.percents.size(), c.steps);
        EXPECT_EQ(count, c.steps);
        for (uint32_t i = 0; i < c.steps; i++) EXPECT_EQ(w.percents[i], i + 1);
    }
    reset_job();
    ScriptedWindow w;
    for (int i = 0; i < 120; i++) nprogresssyori();
    EXPECT_EQ(w.counter_texts[0], counter("  1"));
    EXPECT_EQ(w.counter_texts[6], counter("  7"));
    EXPECT_EQ(w.counter_texts[41], counter(" 42"));
    EXPECT_EQ(w.counter_texts.back(), counter("100"));
    EXPECT_EQ(w.counter_texts.size(), 100u);
}

TEST(Progress, Preparation) {
    reset_job();
    TempDir tmp;
    std::string dir = tmp.path();
    ScriptedWindow w;
    ASSERT_TRUE(write_file(dir + "f", random_bytes(250 * 32 + 5, 1)));
    pf_strcpy(filepath, sizeof filepath, (dir + "f").c_str());
    count = 40;
    kaisuu = 3;
    nprogressget();
    EXPECT_EQ(fileblock, 250u);
    EXPECT_EQ(nprogress, 2u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(kaisuu, 0u);
    ASSERT_EQ(w.percents.size(), 1u);
    EXPECT_EQ(w.percents[0], 0u);   // the bar goes back to 0

    // A file that cannot be opened changes nothing.
    pf_strcpy(filepath, sizeof filepath, (dir + "missing").c_str());
    count = 17;
    nprogressget();
    EXPECT_EQ(fileblock, 250u);
    EXPECT_EQ(count, 17u);
    EXPECT_EQ(w.percents.size(), 1u);

    // Block counts keep the low 32 bits of size / 32.
    EXPECT_EQ(blocks_of(0x100000040ull), 0x08000002u);
    EXPECT_EQ(blocks_of(1ull << 37), 0u);
    EXPECT_EQ(blocks_of(31), 0u);
}

// Skipping n blocks at once ends exactly where n single steps end: the same bar positions and
// counter texts, the same count of calls since the last move; the skip makes at most 100 steps.
TEST(Progress, SkipEndsWhereSingleStepsEnd) {
    struct Case {
        uint32_t nprogress, kaisuu, count;
        uint64_t n;
    } cases[] = {
        {2, 0, 0, 250},     // reaches 100 percent, then only counts
        {7, 5, 10, 1},      // one call short of a move
        {7, 5, 10, 2},      // exactly the move
        {7, 5, 10, 30},     // moves and a remainder
        {0, 0, 0, 50},      // every call moves
        {3, 9, 4, 5},       // already past the threshold: the next call moves
        {10, 0, 100, 25},   // the bar is full: calls only count
        {1000, 999, 99, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.nprogress << " " << c.kaisuu << " " << c.count << " "
                                        << c.n);
        ScriptedWindow stepped;
        nprogress = c.nprogress;
        kaisuu = c.kaisuu;
        count = c.count;
        for (uint64_t i = 0; i < c.n; i++) nprogresssyori();
        uint32_t want_kaisuu = kaisuu, want_count = count;
        ScriptedWindow skipped;
        kaisuu = c.kaisuu;
        count = c.count;
        nprogress_skip(c.n);
        EXPECT_EQ(kaisuu, want_kaisuu);
        EXPECT_EQ(count, want_count);
        EXPECT_EQ(skipped.percents, stepped.percents);
        EXPECT_EQ(skipped.counter_texts, stepped.counter_texts);
    }
    // A body of 2^37 - 1 bytes: billions of blocks, a full bar and the calls counted in 32 bits.
    ScriptedWindow w;
    nprogress = 1000;
    kaisuu = 0;
    count = 0;
    nprogress_skip(((1ull << 37) - 1) / 32);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(w.percents.size(), 100u);
    EXPECT_EQ(kaisuu, static_cast<uint32_t>(((1ull << 37) - 1) / 32 - 100 * 1000));
}

// Ticks per encryption: one per whole block stored (none for the tail); for a compressed body,
// one per started 32 bytes read; for an item skipped, floor(blocks / 100).
TEST(Progress, EncryptionTicks) {
    TempDir tmp;
    std::string dir = tmp.path();
    ScriptedWindow w;
    struct Case {
        const char *name;
        uint32_t size;
        int compressed;
        uint32_t ticks;
    } cases[] = {
        {"s.bin", 8007, 0, 250},
        {"c.bin", CHUNK + 3911, 1, BLOCKS_PER_CHUNK + 123},   // reads of a chunk and 3911 bytes
        {"e.bin", 8192, 1, 256},         // the last read returns nothing
        {"skip.zel", 320000, 0, 100},    // 10000 blocks, skipped as already encrypted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_job();
        assyukuflag = c.compressed;
        ASSERT_TRUE(write_file(dir + c.name, random_bytes(c.size, 1)));
        pf_strcpy(filepath, sizeof filepath, (dir + c.name).c_str());
        nprogress = 0xFFFFFFFFu;   // the bar never moves, so `kaisuu` counts every call
        zelkosyori();
        EXPECT_EQ(kaisuu, c.ticks);
    }
}

}  // namespace
