// Faults while the decryptor writes: a full disk at any write, an output that cannot be created,
// the stop button. No partial output survives, an existing file chosen for overwriting keeps its
// content, and the container is neither wiped nor replaced as `filepath`.
#include "tests/test_decrypt_support.h"

using namespace dec;

namespace {

const std::string kOld = "the file that was here before";

struct Body {
    const char *what;
    std::string content;
    bool compressed;
    uint32_t writes;   // the body's writes: one per chunk, the rest, the tail
};

std::vector<Body> bodies() {
    // Stored: two chunks, 56 blocks, a tail of 16. Compressible bytes that inflate into four
    // full windows of a chunk and a last part of 3616.
    const size_t stored = 2 * CHUNK + 56 * BLOCK + 16, deflated = 4 * CHUNK + 3616;
    std::string text;
    while (text.size() < deflated) text += "line " + std::to_string(text.size()) + "\n";
    text.resize(deflated);
    return {{"stored", random_bytes(stored, 11), false, 4}, {"deflated", text, true, 5}};
}

class DecryptFaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.ok()); }
    TempDir tmp;
};

}  // namespace

TEST_F(DecryptFaults, FullDiskAtAnyWriteKeepsTheOldFileAndLeavesNoPartialOutput) {
    for (const Body &b : bodies()) {
      // On several threads a stored body of this size is written in the same pieces.
      for (uint32_t threads : {1u, 3u}) {
        for (bool existing : {false, true}) {
            for (uint32_t k = 1; k <= b.writes + 1; k++) {
                SCOPED_TRACE(std::string(b.what) + (existing ? ", over an existing file" : "") +
                             ", write " + std::to_string(k) + " fails, " +
                             std::to_string(threads) + " threads");
                TempDir t;
                reset_job();
                threadflag = threads;
                ScriptedWindow w;
                w.answers.push_back(WS_YES);   // overwrite, when asked
                fsakujyoflag = 1;
                set_password("faults");
                std::string container = t.at("c.zel");
                ASSERT_TRUE(write_file(container, write_entry(file_entry("a.txt", b.content,
                                                                         b.compressed))));
                if (existing) {
                    ASSERT_TRUE(write_file(t.at("a.txt"), kOld));
                }
                pf_fail_write_after = k;
                decrypt(container);
                pf_fail_write_after = 0;

                bool faulted = k <= b.writes;   // one more than the body's writes never fires
                EXPECT_EQ(syori, faulted ? 0u : 1u);
                EXPECT_EQ(stopflag, faulted ? 1u : 0u);
                if (faulted) {
                    // The system's own words for the full disk, about the file being restored.
                    EXPECT_STRNE(failreason, "");
                    EXPECT_EQ(std::string(failwhat), t.at("a.txt"));
                    std::vector<std::string> expected = {"c.zel"};
                    if (existing) expected.insert(expected.begin(), "a.txt");
                    EXPECT_EQ(list_tree(t.path()), expected);
                    if (existing) {
                        EXPECT_EQ(file_bytes(t.at("a.txt")), kOld);
                    }
                    EXPECT_EQ(std::string(filepath), container);
                } else {
                    // A clean end: the container was wiped once the output was in place.
                    EXPECT_EQ(list_tree(t.path()), std::vector<std::string>{"a.txt"});
                    EXPECT_EQ(file_bytes(t.at("a.txt")), b.content);
                    EXPECT_EQ(std::string(filepath), t.at("a.txt"));
                }
            }
        }
      }
    }
}

TEST_F(DecryptFaults, OutputThatCannotBeCreatedFailsAtOnce) {
    reset_job();
    ScriptedWindow w;
    w.answers.push_back(WS_YES);
    set_password("faults");
    std::string container = tmp.at("c.zel");
    ASSERT_TRUE(write_file(container, write_entry(file_entry("a.txt", "new content"))));
    ASSERT_TRUE(write_file(tmp.at("a.txt"), kOld));
    pf_fail_open_write = 1;
    decrypt(container);
    pf_fail_open_write = 0;
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_STRNE(failreason, "");
    EXPECT_EQ(std::string(failwhat), tmp.at("a.txt"));
    EXPECT_EQ(file_bytes(tmp.at("a.txt")), kOld);
    EXPECT_EQ(list_tree(tmp.path()), (std::vector<std::string>{"a.txt", "c.zel"}));
}

TEST_F(DecryptFaults, StopButtonDuringABodyKeepsWhatWasRestoredBefore) {
    reset_job();
    ScriptedWindow w;
    // Steps move the bar one percent each: first.txt takes 3 (random, attribute, name blocks)
    // plus 3 body blocks; the stop comes at the name block of the second entry.
    nprogress = 1;
    w.stop_at_percent = 9;
    w.answers.push_back(WS_YES);
    set_password("faults");
    std::string container = tmp.at("c.zel");
    ASSERT_TRUE(write_file(container, write_entry(file_entry("first.txt", random_bytes(96, 5))) +
                                          write_entry(file_entry("a.txt", random_bytes(5000, 6)))));
    ASSERT_TRUE(write_file(tmp.at("a.txt"), kOld));
    decrypt(container);
    EXPECT_EQ(stopbutton, 1);
    EXPECT_EQ(syori, 1u);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(file_bytes(tmp.at("a.txt")), kOld);
    EXPECT_EQ(file_bytes(tmp.at("first.txt")), random_bytes(96, 5));
    EXPECT_EQ(list_tree(tmp.path()), (std::vector<std::string>{"a.txt", "c.zel", "first.txt"}));
}

// The stop button in the middle of a large body, stored on one thread or several, or compressed:
// the partial output is removed, an old file of that name keeps its content, and the job stops
// soon after.
TEST_F(DecryptFaults, StopButtonInsideALargeBodyLeavesNothing) {
    const size_t size = 3u << 20;
    set_password("faults");
    std::string container = tmp.at("c.zel");
    // Ways: stored on one thread, stored on three; compressed (random bytes: a stream as long as
    // the file).
    for (int way = 0; way < 3; way++) {
        SCOPED_TRACE("way " + std::to_string(way));
        ASSERT_TRUE(write_file(container, write_entry(file_entry("a.txt", random_bytes(size, 7),
                                                                 way >= 2))));
        reset_job();
        threadflag = way == 0 ? 1 : 3;
        ScriptedWindow w;
        w.answers.push_back(WS_YES);
        nprogress = size / 32 / 100;
        w.stop_at_percent = 10;
        ASSERT_TRUE(write_file(tmp.at("a.txt"), kOld));
        decrypt(container);
        EXPECT_EQ(stopbutton, 1);
        EXPECT_EQ(syori, 0u);
        EXPECT_EQ(stopflag, 1u);
        EXPECT_LT(kaisuu + count * nprogress, size / 32 / 2) << "the job ran on after the stop";
        EXPECT_EQ(file_bytes(tmp.at("a.txt")), kOld);
        EXPECT_EQ(list_tree(tmp.path()), (std::vector<std::string>{"a.txt", "c.zel"}));
    }
}

// Times the file system refuses cost nothing of a file decrypted in full: it is kept, in place of
// the old one, and counted as done with a warning.
TEST_F(DecryptFaults, TimesThatCannotBeSetKeepTheRestoredFile) {
    reset_job();
    ScriptedWindow w;
    w.answers.push_back(WS_YES);
    set_password("faults");
    std::string container = tmp.at("c.zel");
    ASSERT_TRUE(write_file(container, write_entry(file_entry("a.txt", "new content")) +
                                          write_entry(file_entry("b.txt", "second"))));
    ASSERT_TRUE(write_file(tmp.at("a.txt"), kOld));
    pf_fail_set_times = 1;
    decrypt(container);
    pf_fail_set_times = 0;
    EXPECT_EQ(syori, 2u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_EQ(timesfailed, 2u);
    EXPECT_EQ(file_bytes(tmp.at("a.txt")), "new content");
    EXPECT_EQ(file_bytes(tmp.at("b.txt")), "second");
    EXPECT_EQ(list_tree(tmp.path()), (std::vector<std::string>{"a.txt", "b.txt", "c.zel"}));
}
