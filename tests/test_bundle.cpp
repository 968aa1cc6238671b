// The bundle writer on real trees: the layout of small bundles, a round trip through the
// decryptor with times and attributes, and what a failed member, a failed write or a stop leave.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "cipher/ransuu.h"
#include "format/format.h"
#include "jobs/bundle.h"
#include "jobs/bundle_threads.h"
#include "jobs/progress.h"
#include "jobs/filelist.h"
#include "jobs/decrypt.h"
#include "tests/support/fs.h"
#include "tests/support/scripted_window.h"
#include "tests/support/selection.h"
#include "tests/test_encrypt_support.h"
#include "settings/options.h"

namespace {

// Stored names of the entries of a container, in file order ("/" marks a folder entry).
std::vector<std::string> entry_names(const std::string &path) {
    std::string file = enc::file_bytes(path);
    std::vector<std::string> names;
    for (size_t at = 0; at < file.size();) {
        enc::Entry e;
        if (!enc::read_entry(file, at, &e)) {
            ADD_FAILURE() << "unreadable entry at " << at;
            break;
        }
        names.push_back(e.header[4] ? e.name + "/" : e.name);
        at = e.end;
    }
    return names;
}

class Bundle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        enc::reset_job();
        archiveflag = 1;
        list_reset();
    }
    void TearDown() override {
        list_free();
        enc::reset_job();
    }

    void file(const std::string &rel, const std::string &bytes) {
        std::string path = tmp.at(rel);
        ASSERT_TRUE(pf_make_path(path.c_str()));
        ASSERT_TRUE(write_file(path, bytes)) << rel;
    }
    void dir(const std::string &rel) { ASSERT_TRUE(pf_make_path(tmp.at(rel + "\\").c_str())); }
    void select(const std::vector<std::string> &rels) {
        std::vector<std::string> paths;
        for (const std::string &r : rels) paths.push_back(tmp.at(r));
        EXPECT_EQ(select_items(paths), std::vector<bool>(rels.size(), true));
    }
    // A tree with nested, empty and double-byte folders and files around the block edges.
    void tree() {
        file("photos\\b.jpg", random_bytes(5000, 1));
        file("photos\\2010\\a.jpg", random_bytes(3 * 4096 + 7, 2));
        dir("photos\\2010\\empty");
        file("photos\\表\\ソ.txt", random_bytes(33, 3));
        file("photos\\zero", "");
        file("photos\\c.zel", random_bytes(31, 4));
    }

    TempDir tmp;
    ScriptedWindow window;
};

// A bundle of one file has the layout of that file encrypted on its own (100 bytes named a.txt:
// 256 bytes); a bundle of one empty folder is one folder entry of 96 bytes.
TEST_F(Bundle, OneFileOrOneEmptyFolder) {
    file("a.txt", std::string(100, 'a'));
    select({"a.txt"});
    EXPECT_TRUE(bundle_write());
    std::string bytes;
    ASSERT_TRUE(read_file(tmp.at("a.txt.zel"), &bytes));
    EXPECT_EQ(bytes.size(), 256u);
    EXPECT_EQ(entry_names(tmp.at("a.txt.zel")), std::vector<std::string>{"a.txt"});
    EXPECT_STREQ(archivefilepath, tmp.at("a.txt.zel").c_str());

    list_reset();
    dir("empty");
    select({"empty"});
    EXPECT_TRUE(bundle_write());
    ASSERT_TRUE(read_file(tmp.at("empty.zel"), &bytes));
    EXPECT_EQ(bytes.size(), 96u);
    std::string raw = enc::file_bytes(tmp.at("empty.zel"));
    enc::Entry e;
    ASSERT_TRUE(enc::read_entry(raw, 0, &e));
    EXPECT_EQ(e.name, "empty");
    const uint32_t header[6] = {0, 0, 6, 0, 1, 1};   // size 0, "empty" + NUL, folder, 1
    for (int w = 0; w < 6; w++) EXPECT_EQ(e.header[w], header[w]) << "word " << w;
    EXPECT_EQ(syori, 1u);
    EXPECT_EQ(stopflag, 0u);
}

// Folder entries first, then file entries, in list order; decrypted below another folder the
// bundle gives back the same tree, byte for byte, with write times and attributes.
TEST_F(Bundle, RoundTripThroughTheDecryptor) {
    for (int compressed = 0; compressed <= 1; compressed++) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        TempDir work;
        ASSERT_TRUE(work.ok());
        enc::reset_job();
        archiveflag = 1;
        assyukuflag = compressed;
        timestampflag = 1;
        list_reset();
        remove_tree(tmp.path());
        ASSERT_TRUE(pf_make_path(tmp.path()));
        tree();
        const PfTimes times = {130000000000000000u, 130000000100000000u, 130000000200000000u};
        const PfTimes other = {131000000000000000u, 131000000100000000u, 131000000200000000u};
        ASSERT_TRUE(set_file_times(tmp.at("photos\\b.jpg"), times));
        ASSERT_TRUE(set_file_times(tmp.at("photos\\表\\ソ.txt"), other));
        ASSERT_TRUE(pf_set_attributes(tmp.at("photos\\zero").c_str(), PF_ATTR_READONLY));
#ifdef _WIN32
        ASSERT_TRUE(pf_set_attributes(tmp.at("photos\\c.zel").c_str(), PF_ATTR_HIDDEN));
#endif
        select({"photos"});
        ASSERT_TRUE(bundle_write());
        EXPECT_EQ(syori, 5u);
        EXPECT_EQ(stopflag, 0u);

        std::vector<std::string> expected;
        for (const std::string &f : list_entries(memory2)) expected.push_back(f + "/");
        for (const std::string &f : list_entries(memory)) expected.push_back(f);
        EXPECT_EQ(entry_names(tmp.at("photos.zel")), expected);

        // Decrypt with the program-folder option, so the tree comes back under `work`.
        syori = stopflag = 0;
        folderflag = 1;
        pf_strcpy(applidir, sizeof applidir, work.path());
        pf_strcpy(filepath, sizeof filepath, tmp.at("photos.zel").c_str());
        fukugousyori();
        EXPECT_EQ(syori, 5u);
        EXPECT_EQ(stopflag, 0u);

        PfTimes got;
        ASSERT_TRUE(get_file_times(work.at("photos\\b.jpg"), &got));
        EXPECT_EQ(got.write, times.write);
        ASSERT_TRUE(get_file_times(work.at("photos\\表\\ソ.txt"), &got));
        EXPECT_EQ(got.write, other.write);
#ifdef _WIN32
        EXPECT_EQ(pf_get_attributes(work.at("photos\\c.zel").c_str()) & (PF_ATTR_HIDDEN | PF_ATTR_DIRECTORY),
                  (uint32_t)PF_ATTR_HIDDEN);
#endif
        EXPECT_EQ(pf_get_attributes(work.at("photos\\zero").c_str()) & (PF_ATTR_READONLY | PF_ATTR_DIRECTORY),
                  (uint32_t)PF_ATTR_READONLY);
        pf_set_attributes(tmp.at("photos\\zero").c_str(), PF_ATTR_NORMAL);

        std::map<std::string, std::string> want = tree_snapshot(tmp.path());
        want.erase("photos.zel");
        EXPECT_TRUE(want == tree_snapshot(work.path()));
        EXPECT_EQ(want.count("photos\\2010\\empty"), 1u);
    }
}

// One member that cannot be read disposes of the whole bundle: the file that held the target's
// name before the job is still there, no temporary file is left, and every member from the
// failed one on counts as failed.
TEST_F(Bundle, UnreadableMemberDisposesOfTheBundle) {
    tree();
    file("photos.zel", "the old bundle");
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        enc::reset_job();
        archiveflag = 1;
        threadflag = threads;
        list_reset();
        select({"photos"});
        std::vector<std::string> files = list_entries(memory);
        size_t bad = 1;   // the second file in list order
        std::map<std::string, std::string> before = tree_snapshot(tmp.path());
        {
            Unreadable hold(tmp.at(files[bad]));
            ASSERT_TRUE(hold.swapped);
            window.answers.push_back(WS_YES);   // overwrite photos.zel
            EXPECT_FALSE(bundle_write());
        }
        EXPECT_EQ(syori, bad);
        EXPECT_EQ(stopflag, files.size() - bad);
        std::string old;
        ASSERT_TRUE(read_file(tmp.at("photos.zel"), &old));
        EXPECT_EQ(old, "the old bundle");
        EXPECT_TRUE(before == tree_snapshot(tmp.path())) << "a temporary file or a source changed";
    }
}

// Stored members enciphered on workers, each on its own generator, give the bytes of the
// one-thread path for the same seed and tick count, with the same counts and progress steps:
// members around the block edges, batches filled by bytes and by their number of entries, and a
// member larger than a batch (left to the one-thread path) between the others.
TEST_F(Bundle, StoredMembersOnSeveralThreadsAreByteIdentical) {
    const size_t sizes[] = {0,       1,          31,           32,
                            33,      5000,       CHUNK + 1,    3u << 20,
                            100,     (3u << 20) + 1,           BUNDLE_BATCH_BYTES + 33,
                            3u << 20};
    std::vector<std::string> paths;
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
        std::string rel = "set\\m" + std::string(1, char('a' + i));
        file(rel, random_bytes(sizes[i], 10 + i));
        paths.push_back(tmp.at(rel));
    }
    for (int i = 0; i < 1100; i++) {   // more members than a batch takes
        std::string rel = "set\\many\\" + std::to_string(i);
        file(rel, std::string(i % 40, char('a' + i % 26)));
        paths.push_back(tmp.at(rel));
    }
    const PfTimes times = {0x01D0000012345678ull, 0x01D1000087654321ull, 0x01D20000ABCDEF01ull};
    pf_fixed_tick_count = 12345;
    std::string first;
    uint32_t first_steps = 0;
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        enc::reset_job();
        archiveflag = 1;
        timestampflag = 1;
        threadflag = threads;
        list_reset();
        // Reading a member may move its access time, which its entry stores.
        for (const std::string &p : paths) ASSERT_TRUE(set_file_times(p, times));
        select({"set"});
        seed = 0x0123456789abcdefull;
        nprogress = 1u << 30;   // the bar never moves: `kaisuu` counts every step
        kaisuu = 0;
        ASSERT_TRUE(bundle_write());
        EXPECT_EQ(syori, paths.size());
        EXPECT_EQ(stopflag, 0u);
        std::string out = enc::file_bytes(tmp.at("set.zel"));
        if (threads == 1) {
            first = out;
            first_steps = kaisuu;
            EXPECT_EQ(entry_names(tmp.at("set.zel")).size(), paths.size() + 2);   // and "set/", "set/many/"
        } else {
            EXPECT_TRUE(out == first) << "differs from the one-thread bundle";
            EXPECT_EQ(kaisuu, first_steps);
        }
        ASSERT_TRUE(pf_delete(tmp.at("set.zel").c_str()));
    }
    pf_fixed_tick_count = 0;
}

// A write that fails anywhere in a bundle written on several threads (a folder entry, an entry
// from the workers, the last one) disposes of it as on one thread: the old bundle stays, no
// temporary file is left and every member counts once, as done or as failed.
TEST_F(Bundle, FailedWriteOnSeveralThreadsLeavesTheOldBundle) {
    tree();
    for (int i = 0; i < 6; i++) file("photos\\more\\" + std::to_string(i), random_bytes(70000, 20 + i));
    file("photos.zel", "the old bundle");
    for (uint32_t at = 1;; at++) {
        SCOPED_TRACE("write " + std::to_string(at) + " fails");
        enc::reset_job();
        archiveflag = 1;
        threadflag = 3;
        list_reset();
        select({"photos"});
        size_t files = list_entries(memory).size();
        std::map<std::string, std::string> before = tree_snapshot(tmp.path());
        window.answers.push_back(WS_YES);   // overwrite photos.zel
        pf_fail_write_after = at;
        bool written = bundle_write();
        if (pf_fail_write_after != 0) {   // every write of the bundle passed
            pf_fail_write_after = 0;
            EXPECT_TRUE(written);
            EXPECT_EQ(syori, files);
            EXPECT_GT(at, files);
            break;
        }
        EXPECT_FALSE(written);
        EXPECT_GE(stopflag, 1u);
        // A failed folder entry counts itself and then every file.
        EXPECT_GE(syori + stopflag, files);
        EXPECT_LE(syori + stopflag, files + 1);
        EXPECT_TRUE(before == tree_snapshot(tmp.path())) << "a temporary file or a source changed";
    }
}

// A stop during a bundle of stored members on several threads ends it between members: what is
// in place is a valid bundle of its folders and the members counted as done, in list order;
// no temporary file is left and no source changes.
TEST_F(Bundle, StopOnSeveralThreadsKeepsTheMembersWritten) {
    tree();
    for (int i = 0; i < 40; i++) file("photos\\more\\" + std::to_string(i), random_bytes(70000, 40 + i));
    threadflag = 3;
    select({"photos"});
    std::map<std::string, std::string> before = tree_snapshot(tmp.path());
    window.stop_at_percent = 30;
    EXPECT_FALSE(bundle_write());
    EXPECT_EQ(stopbutton, 1);
    EXPECT_EQ(stopflag, 0u);
    std::vector<std::string> files = list_entries(memory);
    ASSERT_LT(syori, files.size());
    std::vector<std::string> expected;
    for (const std::string &f : list_entries(memory2)) expected.push_back(f + "/");
    for (size_t i = 0; i < syori; i++) expected.push_back(files[i]);
    EXPECT_EQ(entry_names(tmp.at("photos.zel")), expected);
    std::map<std::string, std::string> after = tree_snapshot(tmp.path());
    after.erase("photos.zel");
    EXPECT_TRUE(before == after) << "a temporary file or a source changed";
}

// A write that fails inside a folder entry disposes of the bundle as a failed file entry does.
TEST_F(Bundle, FailedFolderEntryWriteDisposesOfTheBundle) {
    tree();
    select({"photos"});
    std::map<std::string, std::string> before = tree_snapshot(tmp.path());
    pf_fail_write_after = 2;   // the first folder entry's header block
    EXPECT_FALSE(bundle_write());
    pf_fail_write_after = 0;
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u + list_entries(memory).size());
    EXPECT_TRUE(before == tree_snapshot(tmp.path()));
}

// An .exe bundle whose program carries no stub image is not written at all: every member
// counts as failed and the folder is as it was.
TEST_F(Bundle, ExeBundleWithoutStubIsNotWritten) {
    tree();
    select({"photos"});
    std::map<std::string, std::string> before = tree_snapshot(tmp.path());
    pf_strcpy(zelkoexe, sizeof zelkoexe, tmp.at("no-such-program.exe").c_str());
    extflag = 3;
    EXPECT_FALSE(bundle_write());
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 1u + list_entries(memory).size());   // the first folder, then each file
    ASSERT_FALSE(window.boxes.empty());
    EXPECT_EQ(window.boxes[0].caption, tmp.at("no-such-program.exe"));
    EXPECT_TRUE(before == tree_snapshot(tmp.path()));
}

// A stop seen between members keeps a valid bundle of what was written: all folder entries and
// the compressed member during which the stop came, nothing after it. It is not complete.
TEST_F(Bundle, StopBetweenMembersKeepsTheMembersWritten) {
    tree();
    assyukuflag = 1;   // a compressed member runs to its end whatever the stop button says
    select({"photos"});
    window.stop_at_percent = 1;   // with fewer than 100 blocks every tick moves the bar
    EXPECT_FALSE(bundle_write());
    EXPECT_EQ(stopbutton, 1);
    EXPECT_EQ(syori, 1u);
    EXPECT_EQ(stopflag, 0u);
    std::vector<std::string> names = entry_names(tmp.at("photos.zel"));
    ASSERT_EQ(names.size(), list_entries(memory2).size() + 1);
    EXPECT_EQ(names.back(), list_entries(memory)[0]);
}

#ifndef _WIN32
// A member or folder name that the decryptor's screen refuses means no bundle: each such name is
// reported and counted, nothing is written and no source changes. (A walk on Windows never meets
// such names: the system cannot make them.)
TEST_F(Bundle, NameTheDecryptorRefusesMeansNoBundle) {
    tree();
    file("photos\\CON.txt", "x");
    dir("photos\\notes.");
    select({"photos"});
    std::map<std::string, std::string> before = tree_snapshot(tmp.path());
    EXPECT_FALSE(bundle_write());
    EXPECT_EQ(syori, 0u);
    EXPECT_EQ(stopflag, 2u);
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0].caption, tmp.at("photos\\notes."));
    EXPECT_EQ(window.boxes[1].caption, tmp.at("photos\\CON.txt"));
    EXPECT_TRUE(before == tree_snapshot(tmp.path())) << "something was written or removed";
}
#endif

// An empty selection (every item skipped) writes nothing.
TEST_F(Bundle, NothingListedWritesNothing) {
    pf_strcpy(filepath, sizeof filepath, tmp.at("missing").c_str());
    foldersakusei();
    pf_strcpy(archivefilepath, sizeof archivefilepath, filepath);
    EXPECT_FALSE(foldersyori());
    EXPECT_FALSE(bundle_write());
    EXPECT_TRUE(tree_snapshot(tmp.path()).empty());
    EXPECT_TRUE(window.boxes.empty());
}

}  // namespace
