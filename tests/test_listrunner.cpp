// The list runner on real trees: a bundle job's wrap-up (sources wiped and emptied folders removed
// only after a complete bundle), erase jobs and stops, and jobs whose outputs move below the
// program's folder.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cipher/kagi.h"
#include "jobs/filelist.h"
#include "jobs/listrunner.h"
#include "tests/support/fs.h"
#include "tests/support/scripted_window.h"
#include "tests/support/selection.h"
#include "tests/test_encrypt_support.h"
#include "settings/options.h"

namespace {

class ListRunner : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        ASSERT_TRUE(program.ok());
        enc::reset_job();
        pf_strcpy(applidir, sizeof applidir, program.path());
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
    bool exists(const std::string &rel) { return pf_exists(tmp.at(rel).c_str()); }
    void select(const std::vector<std::string> &rels) {
        std::vector<std::string> paths;
        for (const std::string &r : rels) paths.push_back(tmp.at(r));
        select_items(paths);
    }
    // top holds a file and a branch four folders deep, plus an empty folder: removing them all
    // takes one pass per level.
    void tree() {
        file("top\\x.txt", random_bytes(700, 1));
        file("top\\a\\b\\c\\f.txt", random_bytes(70, 2));
        file("top\\a\\g.txt", random_bytes(7000, 3));
        dir("top\\a\\empty");
    }

    TempDir tmp, program;
    ScriptedWindow window;
};

// A complete bundle with the delete option: every source is wiped, then the emptied folders go
// from the deepest level up, and only the bundle is left.
TEST_F(ListRunner, CompleteBundleWipesSourcesAndRemovesFolders) {
    tree();
    archiveflag = 1;
    asakujyoflag = 1;
    select({"top"});
    EXPECT_EQ(maxdepth, 4u);
    zelkofukugou(JOB_ENCRYPT);
    EXPECT_EQ(syori, 3u);
    EXPECT_EQ(stopflag, 0u);
    std::map<std::string, std::string> left = tree_snapshot(tmp.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->first, "top.zel");
    EXPECT_EQ(window.titles.back(), "削除中");
}

// Whatever keeps the bundle from being complete keeps every source and folder: a member that
// cannot be read (the bundle is disposed of), a stop between members (the bundle keeps what was
// written), an item of the selection that could not be taken (the bundle lacks it).
TEST_F(ListRunner, IncompleteBundleKeepsEverySourceAndFolder) {
    enum Fault { UNREADABLE, STOP, SKIPPED };
    for (Fault fault : {UNREADABLE, STOP, SKIPPED}) {
        SCOPED_TRACE("fault " + std::to_string(fault));
        TempDir again;
        ASSERT_TRUE(again.ok());
        enc::reset_job();
        list_reset();
        window.stop_at_percent = -1;
        stopbutton = 0;
        archiveflag = 1;
        asakujyoflag = 1;
        assyukuflag = fault == STOP;   // a compressed member runs to its end after a stop
        remove_tree(tmp.path());
        ASSERT_TRUE(pf_make_path(tmp.path()));
        tree();
        select(fault == SKIPPED ? std::vector<std::string>{"top", "gone"}
                                : std::vector<std::string>{"top"});
        std::map<std::string, std::string> before = tree_snapshot(tmp.path());
        if (fault == STOP) window.stop_at_percent = 1;
        {
            std::optional<Unreadable> hold;
            if (fault == UNREADABLE) {
                hold.emplace(tmp.at("top\\a\\g.txt"));
                ASSERT_TRUE(hold->swapped);
            }
            zelkofukugou(JOB_ENCRYPT);
        }
        std::map<std::string, std::string> after = tree_snapshot(tmp.path());
        EXPECT_EQ(after.count("top.zel"), fault == UNREADABLE ? 0u : 1u);
        after.erase("top.zel");
        EXPECT_TRUE(before == after) << "a source or folder was removed";
        EXPECT_TRUE(stopflag > 0 || stopbutton == 1);
    }
}

// Erasing a folder wipes every file (the title shows each name) and then removes the emptied
// folders; nothing is created anywhere.
TEST_F(ListRunner, EraseRemovesFilesThenEmptiedFolders) {
    tree();
    select({"top"});
    zelkofukugou(JOB_ERASE);
    EXPECT_EQ(syori, 3u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_FALSE(exists("top"));
    EXPECT_TRUE(tree_snapshot(program.path()).empty());
    std::set<std::string> titles(window.titles.begin(), window.titles.end());
    EXPECT_EQ(titles, (std::set<std::string>{"x.txt", "f.txt", "g.txt"}));
}

// A stop during the third of five files ends the job after that file; the other two and their
// folder stay.
TEST_F(ListRunner, StopEndsTheLoopAfterTheCurrentFile) {
    for (int i = 0; i < 5; i++) file("five\\" + std::to_string(i), std::string(3200, 'x'));
    select({"five"});
    nprogress = 100;               // one wipe of 100 blocks moves the bar by one percent
    window.stop_at_percent = 3;    // reached as the third file's wipe ends
    zelkofukugou(JOB_ERASE);
    EXPECT_EQ(syori, 3u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_EQ(tree_snapshot(tmp.at("five\\")).size(), 2u);
}

// Encrypting with the program-folder and delete options: the outputs appear below the program's
// folder at the same relative places, empty folders come along, and the sources' emptied
// folders are removed.
TEST_F(ListRunner, EncryptIntoTheProgramFolderMovesTheTree) {
    tree();
    folderflag = 1;
    asakujyoflag = 1;
    select({"top"});
    zelkofukugou(JOB_ENCRYPT);
    EXPECT_EQ(syori, 3u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_FALSE(exists("top"));
    std::map<std::string, std::string> moved = tree_snapshot(program.path());
    std::vector<std::string> names;
    for (const auto &kv : moved) names.push_back(kv.first);
    EXPECT_EQ(names, (std::vector<std::string>{"top", "top\\a", "top\\a\\b", "top\\a\\b\\c",
                                               "top\\a\\b\\c\\f.txt.zel", "top\\a\\empty",
                                               "top\\a\\g.txt.zel", "top\\x.txt.zel"}));
}

// Decrypting with the program-folder and delete options brings empty folders along too, also
// when the bundle option happens to be set (it only concerns encryption). The container is an
// independently written one: a.txt, 13 bytes, password "password1".
TEST_F(ListRunner, DecryptIntoTheProgramFolderKeepsEmptyFolders) {
    std::string fixture;
    ASSERT_TRUE(read_file(std::string(ZELKO_FIXTURES) + "\\containers\\a.txt.zel", &fixture));
    file("box\\a.txt.zel", fixture);
    dir("box\\empty");
    const char password[] = "password1";
    memset(kagikazu0, 0, sizeof kagikazu0);
    for (size_t i = 0; password[i]; i++)
        kagikazu0[i / 4] |= (uint32_t)(unsigned char)password[i] << (8 * (i % 4));
    folderflag = 1;
    fsakujyoflag = 1;
    archiveflag = 1;
    select({"box"});
    zelkofukugou(JOB_DECRYPT);
    EXPECT_EQ(syori, 1u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_FALSE(exists("box"));
    std::string restored;
    ASSERT_TRUE(read_file(program.at("box\\a.txt"), &restored));
    EXPECT_EQ(restored.size(), 13u);
    EXPECT_EQ(tree_snapshot(program.path()).count("box\\empty"), 1u);
}

// The user lets the bundle overwrite a file that is itself in the selection: the bundle holds
// the old file and takes its name, and wiping the sources must not wipe the bundle.
TEST_F(ListRunner, BundleThatReplacedASelectedFileIsNotWiped) {
    file("a.txt", "plain text");
    file("a.txt.zel", "an old container");
    archiveflag = 1;
    asakujyoflag = 1;
    select({"a.txt", "a.txt.zel"});
    window.answers.push_back(WS_YES);   // overwrite a.txt.zel
    zelkofukugou(JOB_ENCRYPT);
    EXPECT_EQ(syori, 2u);
    EXPECT_EQ(stopflag, 0u);
    EXPECT_FALSE(exists("a.txt"));
    std::string bundle = enc::file_bytes(tmp.at("a.txt.zel"));
    enc::Entry first, second;
    ASSERT_TRUE(enc::read_entry(bundle, 0, &first));
    ASSERT_TRUE(enc::read_entry(bundle, first.end, &second));
    EXPECT_EQ(second.name, "a.txt.zel");
    EXPECT_EQ(second.body, "an old container");
}

}  // namespace
