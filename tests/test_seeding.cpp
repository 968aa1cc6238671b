// Fresh random material for every start and every entry: the system's random source, the start-up
// seed mixed from it, the seed's step after each random block, random names drawn from that seed,
// and the refusal to start without the source.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cipher/ransuu.h"
#include "format/format.h"
#include "jobs/naming.h"
#include "jobs/seeding.h"
#include "tests/support/scripted_window.h"
#include "tests/test_encrypt_support.h"

using namespace enc;

namespace {

TEST(Seeding, SystemSourceGivesFreshBytes) {
    unsigned char a[64] = {0}, b[64] = {0};
    ASSERT_TRUE(pf_random_bytes(a, sizeof a));
    ASSERT_TRUE(pf_random_bytes(b, sizeof b));
    EXPECT_NE(memcmp(a, b, sizeof a), 0);
    std::set<unsigned char> values(a, a + sizeof a);
    EXPECT_GT(values.size(), 16u) << "64 random bytes with at most 16 distinct values";
}

// Many starts in a tight loop (the clock barely moves between them), each drawing the random
// blocks of three entries that are then abandoned (no header written, so nothing else moves the
// seed): every block of every start must be new.
TEST(Seeding, StartsInATightLoopNeverShareARandomBlock) {
    reset_job();
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    std::string path = tmp.at("entry.zel");
    const int starts = 400, entries = 3;
    std::set<std::string> blocks;
    for (int s = 0; s < starts; s++) {
        ASSERT_TRUE(seed_at_start());
        for (int e = 0; e < entries; e++) {
            PfFile out;
            ASSERT_TRUE(pf_open(&out, path.c_str(), PF_OPEN_TRUNCATE));
            EntryWriter w;
            ASSERT_TRUE(entry_begin(&w, &out));
            pf_close(&out);
            std::string written = file_bytes(path);
            ASSERT_EQ(written.size(), 32u);
            blocks.insert(written);
        }
    }
    EXPECT_EQ(blocks.size(), (size_t)(starts * entries));
}

// Random output names start from the seed too: two starts within one second give two names.
TEST(Seeding, RandomNamesDifferBetweenStarts) {
    reset_job();
    ScriptedWindow window;
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    fileflag = 1;
    std::set<std::string> names;
    const int starts = 50;
    for (int s = 0; s < starts; s++) {
        ASSERT_TRUE(seed_at_start());
        char in[PF_MAX_PATH], out[PF_MAX_PATH];
        ASSERT_TRUE(pf_strcpy(in, sizeof in, tmp.at("report.doc").c_str()));
        ASSERT_EQ(zelkofilemeisakusei(in, out, filename, 0), 1);
        names.insert(out);
    }
    fileflag = 0;
    EXPECT_EQ(names.size(), (size_t)starts);
}

TEST(Seeding, WithoutTheSystemSourceTheStartIsRefused) {
    seed = 0x0123456789ABCDEFull;
    pf_fail_random = 1;
    unsigned char b[8];
    EXPECT_FALSE(pf_random_bytes(b, sizeof b));
    EXPECT_FALSE(seed_at_start());
    pf_fail_random = 0;
    EXPECT_EQ(seed, 0x0123456789ABCDEFull) << "a refused start must not leave a clock-only seed";
    EXPECT_TRUE(seed_at_start());
    EXPECT_NE(seed, 0x0123456789ABCDEFull);
}

}  // namespace
