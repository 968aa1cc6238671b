// Wiping: the number of passes and writes, the counting of erase-job items, the read-only
// question, faults, and the clean-up path of a failed output.
#include <gtest/gtest.h>

#include <string>

#include "cipher/ransuu.h"
#include "format/format.h"
#include "tests/support/links.h"
#include "format/format.h"
#include "tests/support/scripted_window.h"
#include "tests/test_encrypt_support.h"
#include "jobs/wipe.h"

using namespace enc;

namespace {

class Wipe : public ::testing::Test {
protected:
    void SetUp() override {
        reset_job();
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
        path = dir + "victim.bin";
    }
    void TearDown() override {
        pf_fail_write_after = 0;
        pf_fail_open_write = 0;
        pf_fail_flush = 0;
    }
    TempDir tmp;
    std::string dir, path;
    ScriptedWindow window;
};

// Per pass: one write per whole chunk, one for the remaining blocks, one for the tail; one
// progress step per 32 bytes. Writes are counted through the fault hook, armed far away.
TEST_F(Wipe, PassesWritesAndTicks) {
    const uint32_t BIG = 17 << 20;
    struct Case {
        uint32_t size;
        uint32_t writes_per_pass, ticks_per_pass;
    } cases[] = {
        {0, 0, 0}, {1, 1, 0}, {31, 1, 0}, {32, 1, 1}, {CHUNK, 1, BLOCKS_PER_CHUNK},
        {2 * CHUNK, 2, 2 * BLOCKS_PER_CHUNK}, {CHUNK + 33, 3, BLOCKS_PER_CHUNK + 1},
        // Long enough for flushes on the worker thread while the pass goes on.
        {BIG + 33, BIG / CHUNK + 2, BIG / BLOCK + 1},
    };
    for (int passes : {0, 1, 3}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(passes) + " passes, size " + std::to_string(c.size));
            reset_job();
            randomflag = passes;
            ASSERT_TRUE(write_file(path, random_bytes(c.size, 1)));
            nprogress = 0xFFFFFFFFu;
            const uint32_t armed = 1000000;
            pf_fail_write_after = armed;
            uint64_t before = seed;
            EXPECT_EQ(filesakujyo(path.c_str(), WIPE_COUNTED), 1);
            EXPECT_EQ(armed - pf_fail_write_after, passes * c.writes_per_pass);
            pf_fail_write_after = 0;
            EXPECT_EQ(kaisuu, passes * c.ticks_per_pass);
            EXPECT_FALSE(pf_exists(path.c_str()));
            EXPECT_EQ(syori, 1u);
            EXPECT_EQ(stopflag, 0u);
            EXPECT_NE(seed, before) << "every wipe takes a fresh seed";
        }
    }
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(Wipe, MissingFile) {
    EXPECT_EQ(filesakujyo(path.c_str(), WIPE_COUNTED), 0);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(filesakujyo(path.c_str(), WIPE_QUIET), 0);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(syori, 0u);
}

// The question is asked in every mode; only Yes goes on.
TEST_F(Wipe, ReadOnlyQuestion) {
    const std::string data = random_bytes(100, 1);
    for (int mode : {WIPE_COUNTED, WIPE_QUIET}) {
        SCOPED_TRACE(mode);
        reset_job();
        window.boxes.clear();
        ASSERT_TRUE(write_file(path, data));
        ASSERT_TRUE(pf_set_attributes(path.c_str(), PF_ATTR_READONLY));
        window.answers = {WS_NO};
        EXPECT_EQ(filesakujyo(path.c_str(), mode), 0);
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, "読み込み専用ファイルですが、消去してもよいですか");
        EXPECT_EQ(window.boxes[0].caption, path);
        EXPECT_EQ(window.boxes[0].kind, WS_BOX_YESNO_DEFNO);
        EXPECT_TRUE(file_bytes(path) == data);
        EXPECT_TRUE(pf_get_attributes(path.c_str()) & PF_ATTR_READONLY);
        EXPECT_EQ(syori + stopflag, 0u);

        window.answers = {WS_YES};
        EXPECT_EQ(filesakujyo(path.c_str(), mode), 1);
        EXPECT_FALSE(pf_exists(path.c_str()));
        EXPECT_EQ(syori, mode == WIPE_COUNTED ? 1u : 0u);
    }
}

// Nothing is overwritten through a link, nor a file that has a second name (hard link): the
// wipe is refused before anything is opened, a box says why, an erase item counts as failed,
// and the data behind every name stays.
TEST_F(Wipe, LinksAndHardLinkedFilesAreRefused) {
    const std::string data = random_bytes(100, 2);
    const std::string target = dir + "target.bin", inner = dir + "folder\\inner.bin";
    ASSERT_TRUE(write_file(target, data));
    ASSERT_TRUE(pf_make_path(inner.c_str()));
    ASSERT_TRUE(write_file(inner, data));
    const char *link_text =
        "リンク(シンボリックリンクやジャンクション)なので消去しません。リンク先も消去しません";
    const char *hard_text = "他の名前(ハードリンク)からも使われているファイルなので消去しません";
    std::vector<std::pair<std::string, const char *>> cases;
    std::string why;
    ASSERT_TRUE(make_symlink(host_path(dir + "dlink"), "folder", LINK_TO_FOLDER, &why)) << why;
    cases.push_back({dir + "dlink", link_text});
    if (make_symlink(host_path(dir + "flink"), "target.bin", LINK_TO_FILE, &why))
        cases.push_back({dir + "flink", link_text});
    else
        printf("links to files not tested here: %s\n", why.c_str());
    ASSERT_TRUE(make_hard_link(host_path(dir + "hard.bin"), host_path(target)));
    cases.push_back({dir + "hard.bin", hard_text});
    for (const auto &c : cases) {
        for (int mode : {WIPE_COUNTED, WIPE_QUIET}) {
            SCOPED_TRACE(c.first + (mode == WIPE_COUNTED ? " counted" : " quiet"));
            reset_job();
            window.boxes.clear();
            EXPECT_EQ(filesakujyo(c.first.c_str(), mode), 0);
            EXPECT_EQ(stopflag, mode == WIPE_COUNTED ? 1u : 0u);
            EXPECT_EQ(syori, 0u);
            ASSERT_EQ(window.boxes.size(), 1u);
            EXPECT_EQ(window.boxes[0].text, c.second);
            EXPECT_EQ(window.boxes[0].caption, c.first);
            EXPECT_EQ(window.boxes[0].kind, WS_BOX_WARNING);
            EXPECT_TRUE(pf_exists(c.first.c_str()));
            EXPECT_TRUE(file_bytes(target) == data);
            EXPECT_TRUE(file_bytes(inner) == data);
        }
    }
    // Once the file has no other name it is wiped as any file.
    ASSERT_TRUE(pf_delete((dir + "hard.bin").c_str()));
    reset_job();
    EXPECT_EQ(filesakujyo(target.c_str(), WIPE_COUNTED), 1);
    EXPECT_EQ(syori, 1u);
}

// A short write ends the passes but the file is still cut and deleted, counted as failed; a file
// that cannot be opened for a pass stays; one that cannot be deleted is a failure, not a success.
TEST_F(Wipe, Faults) {
    randomflag = 3;
    ASSERT_TRUE(write_file(path, random_bytes(9000, 1)));
    pf_fail_write_after = 5;   // four writes a pass (two groups, 25 blocks, the tail): the second pass
    EXPECT_EQ(filesakujyo(path.c_str(), WIPE_COUNTED), 1);
    EXPECT_EQ(pf_fail_write_after, 0u);
    EXPECT_FALSE(pf_exists(path.c_str()));
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);

    // The same while a flush runs on the worker thread (one starts every 8 MiB written).
    reset_job();
    randomflag = 1;
    ASSERT_TRUE(write_file(path, random_bytes(12 << 20, 1)));
    pf_fail_write_after = 150;
    EXPECT_EQ(filesakujyo(path.c_str(), WIPE_COUNTED), 1);
    EXPECT_EQ(pf_fail_write_after, 0u);
    EXPECT_FALSE(pf_exists(path.c_str()));
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);

    reset_job();
    randomflag = 3;
    const std::string data = random_bytes(9000, 1);
    ASSERT_TRUE(write_file(path, data));
    pf_fail_open_write = 1;
    EXPECT_EQ(filesakujyo(path.c_str(), WIPE_COUNTED), 0);
    pf_fail_open_write = 0;
    EXPECT_TRUE(file_bytes(path) == data);
    EXPECT_EQ(stopflag, 1u);

    // A folder: no pass is needed with 0 passes, but it cannot be cut or deleted as a file.
    reset_job();
    randomflag = 0;
    ASSERT_TRUE(pf_make_path((dir + "folder\\").c_str()));
    EXPECT_EQ(filesakujyo((dir + "folder").c_str(), WIPE_COUNTED), 0);
    EXPECT_TRUE(pf_exists((dir + "folder").c_str()));
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
}

// One pass covers the whole length in 64-bit arithmetic: at 128 GiB and beyond, the number of
// chunks no longer fits in 32 bits of blocks.
TEST(WipeLayout, CoversTheWholeLength) {
    // Sizes in chunks, 32-byte blocks and tail bytes; CHUNK is the wipe's write size.
    const uint64_t C = CHUNK, B = BLOCK, BIG = 1ull << 37;   // BIG: 128 GiB
    struct Case {
        uint64_t size, groups;
        uint32_t rest, tail;
    } cases[] = {
        {0, 0, 0, 0},
        {C + B + 1, 1, 1, 1},
        {BIG - 1, BIG / C - 1, (uint32_t)(C / B - 1), 31},
        {BIG, BIG / C, 0, 0},
        {BIG + C + 2 * B + 5, BIG / C + 1, 2, 5},
        {1ull << 40, (1ull << 40) / C, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        WipeLayout l = wipe_layout(c.size);
        EXPECT_EQ(l.groups, c.groups);
        EXPECT_EQ(l.rest, c.rest);
        EXPECT_EQ(l.tail, c.tail);
        EXPECT_EQ(l.groups * CHUNK + uint64_t{l.rest} * BLOCK + l.tail, c.size);
    }
}

// A pass whose data the disk does not confirm is not a wipe: the file is still cut and deleted
// (nothing better can be done with it), but the item counts as failed.
TEST_F(Wipe, FailedFlushFailsTheWipe) {
    randomflag = 1;
    ASSERT_TRUE(write_file(path, random_bytes(5000, 1)));
    pf_fail_flush = 1;
    EXPECT_EQ(filesakujyo(path.c_str(), WIPE_COUNTED), 1);
    EXPECT_FALSE(pf_exists(path.c_str()));
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
}

TEST_F(Wipe, CleanUpPath) {
    PfFile in, out;
    ASSERT_TRUE(write_file(dir + "in", random_bytes(10, 1)));
    ASSERT_TRUE(pf_open(&in, (dir + "in").c_str(), PF_OPEN_READ));
    ASSERT_TRUE(pf_open(&out, path.c_str(), PF_OPEN_CREATE_NEW));
    ASSERT_EQ(pf_write(&out, "partial", 7), 7u);
    zelkosyuuryou(&in, &out, path.c_str());
    EXPECT_FALSE(pf_is_open(&in));
    EXPECT_FALSE(pf_is_open(&out));
    EXPECT_FALSE(pf_exists(path.c_str()));
    EXPECT_TRUE(pf_exists((dir + "in").c_str()));
    EXPECT_EQ(stopflag, 1u);

    // An output that was never created: only the count.
    PfFile none1, none2;
    zelkosyuuryou(&none1, &none2, (dir + "never").c_str());
    EXPECT_EQ(stopflag, 2u);
    EXPECT_EQ(syori, 0u);
}

}  // namespace
