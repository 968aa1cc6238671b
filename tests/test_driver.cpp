// The job driver both front ends use: the result wording of counter states (the window's status
// line and the command-line tool's lines), the selection it builds and the progress totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/driver.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/listrunner.h"
#include "jobs/progress.h"
#include "settings/options.h"
#include "tests/support/fs.h"

namespace {

// The counters a job leaves behind.
struct Counters {
    // Each field has the name of the job global that set_counters writes it to; reason only
    // chooses whether a failure reason is recorded.
    uint32_t syori, stopflag;
    int stopbutton, passwordflag, archiveflag;
    uint32_t filesuu;
    bool reason;
};

// The failure reason is cleared before it is set, and zelfilesuu is always zeroed, so no case
// inherits state left by the previous case or test.
void set_counters(const Counters &c) {
    syori = c.syori;
    stopflag = c.stopflag;
    stopbutton = c.stopbutton;
    passwordflag = c.passwordflag;
    archiveflag = c.archiveflag;
    filesuu = c.filesuu;
    zelfilesuu = 0;
    clear_failreason();
    if (c.reason) set_failreason("x", "reason");
}

// The job state is process-wide globals, so the fixture puts options, the file list and the
// counters back to rest both before and after each test.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        options_default();
        list_reset();
        set_counters({0, 0, 0, 0, 0, 0, false});
    }
    void TearDown() override {
        list_free();
        options_default();
        set_counters({0, 0, 0, 0, 0, 0, false});
    }
};

// result_text fills a fixed 256-byte buffer; every expected wording here is short enough to fit
// it.
std::string text_of(int mode, const JobCounts &c, const ResultStyle &style) {
    char text[256];
    result_text(mode, c, style, text, sizeof text);
    return text;
}

// counts_read turns the globals into JobCounts for the mode. The cases show the modes differ:
// encrypt words the rest of the selection (filesuu 5 minus syori 2 gives 3 stopped), while decrypt
// words stopflag as it stands.
TEST_F(Driver, WindowStatusLineWordsTheCountersOfAnyJob) {
    struct Case {
        const char *what;
        int mode;
        Counters counters;
        const char *text;
        bool beep;
    } cases[] = {
        {"all done", JOB_ENCRYPT, {3, 0, 0, 0, 0, 3, false}, "    3個のファイルを暗号化しました。", false},
        {"some failed", JOB_DECRYPT, {2, 1, 0, 0, 0, 0, false},
         "    2個のファイルの復号化に成功\n    1個のファイルの復号化を中止", false},
        {"encrypt counts the rest of the selection", JOB_ENCRYPT, {2, 1, 0, 0, 0, 5, false},
         "    2個のファイルの暗号化に成功\n    3個のファイルの暗号化を中止", false},
        {"a failed bundle holds nothing", JOB_ENCRYPT, {2, 1, 0, 0, 1, 2, false},
         "暗号化に失敗しました。", true},
        {"a stopped bundle", JOB_ENCRYPT, {2, 1, 1, 0, 1, 2, false}, "処理を中止しました。", false},
        {"nothing decrypted", JOB_DECRYPT, {0, 1, 0, 0, 0, 0, false},
         "ﾊﾟｽﾜｰﾄﾞが違うか,Zelkoのﾌｧｲﾙでないか,ﾌｧｲﾙが壊れているのでは？", true},
        {"failure already explained", JOB_DECRYPT, {0, 1, 0, 1, 0, 0, false}, "やり直して下さい。",
         true},
        {"explained, then stopped", JOB_DECRYPT, {0, 1, 1, 1, 0, 0, false}, "やり直して下さい。",
         true},
        {"the window shows no reason", JOB_ERASE, {0, 2, 0, 0, 0, 0, true},
         "ﾌｧｲﾙが壊れているのでは？", true},
        {"erase stopped", JOB_ERASE, {0, 1, 1, 0, 0, 0, false}, "処理を中止しました。", false},
        {"dialog cancelled", JOB_ENCRYPT, {0, 0, 0, 0, 0, 0, false}, "やり直して下さい。", true},
        {"stop with nothing failed", JOB_ENCRYPT, {0, 0, 1, 0, 0, 0, false}, "やり直して下さい。",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set_counters(c.counters);
        JobCounts counts = counts_read(c.mode);
        EXPECT_EQ(text_of(c.mode, counts, RESULT_STATUS_LINE), c.text);
        // The beep column is whether the result kind counts as a failure; a stop with nothing
        // explained is not one.
        EXPECT_EQ(result_is_failure(result_kind(c.mode, counts)), c.beep);
    }
}

// counts_read_listed also takes the number of files listed and whether the job was a bundle, and
// gives the one-line tool wording plus ok and failed.
TEST_F(Driver, ToolLineWordsTheCountersOfASelection) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    // made.zel exists so the "bundle written" case succeeds; lost.zel is never created, so that
    // bundle counts one extra file as stopped.
    ASSERT_TRUE(write_file(tmp.at("made.zel"), "x"));
    struct Case {
        const char *what;
        int mode;
        bool bundle;
        const char *output;   // a bundle's output, below the temporary folder
        uint32_t listed;
        Counters counters;
        const char *text;
        bool ok;
        uint32_t failed;
    } cases[] = {
        {"all done", JOB_ENCRYPT, false, "", 2, {2, 0, 0, 0, 0, 0, false},
         "2個のファイルを暗号化しました。", true, 0},
        {"an empty folder", JOB_ENCRYPT, false, "", 0, {0, 0, 0, 0, 0, 0, false},
         "0個のファイルを暗号化しました。", true, 0},
        {"files left undone", JOB_ENCRYPT, false, "", 3, {1, 0, 0, 0, 0, 0, false},
         "1個のファイルの暗号化に成功、2個のファイルの暗号化を中止", false, 2},
        {"more failures than undone", JOB_ERASE, false, "", 3, {2, 4, 0, 0, 0, 0, false},
         "2個のファイルの消去に成功、4個のファイルの消去を中止", false, 4},
        {"bundle written", JOB_ENCRYPT, true, "made.zel", 2, {2, 0, 0, 0, 0, 0, false},
         "2個のファイルを暗号化しました。", true, 0},
        {"bundle output missing", JOB_ENCRYPT, true, "lost.zel", 2, {2, 0, 0, 0, 0, 0, false},
         "2個のファイルの暗号化に成功、1個のファイルの暗号化を中止", false, 1},
        {"nothing encrypted", JOB_ENCRYPT, false, "", 1, {0, 1, 0, 0, 0, 0, false},
         "暗号化に失敗しました。", false, 1},
        {"wrong password", JOB_DECRYPT, false, "", 1, {0, 1, 0, 0, 0, 0, false},
         "ﾊﾟｽﾜｰﾄﾞが違うか,Zelkoのﾌｧｲﾙでないか,ﾌｧｲﾙが壊れているのでは？", false, 1},
        {"failure already explained", JOB_DECRYPT, false, "", 1, {0, 0, 0, 1, 0, 0, false},
         "やり直して下さい。", false, 1},
        {"erase with a reason", JOB_ERASE, false, "", 1, {0, 1, 0, 0, 0, 0, true},
         "消去できませんでした。", false, 1},
        {"erase without one", JOB_ERASE, false, "", 1, {0, 1, 0, 0, 0, 0, false},
         "ﾌｧｲﾙが壊れているのでは？", false, 1},
        {"stopped", JOB_DECRYPT, false, "", 2, {0, 1, 1, 0, 0, 0, false}, "処理を中止しました。",
         false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set_counters(c.counters);
        // Set for every case, even where bundle is false, so no case sees a path left by the one
        // before.
        pf_strcpy(archivefilepath, sizeof archivefilepath, tmp.at(c.output).c_str());
        JobCounts counts = counts_read_listed(c.mode, c.bundle, c.listed);
        EXPECT_EQ(text_of(c.mode, counts, RESULT_ONE_LINE), c.text);
        EXPECT_EQ(counts.ok, c.ok);
        // In "more failures than undone", failed is 4, the stopflag value, not the 1 file left
        // between listed 3 and syori 2.
        EXPECT_EQ(counts.failed, c.failed);
    }
}

// counts_add sums two selections. The first has 2 of 2 done with wipekept set; the second has 1 of
// 3 done and stopflag 2. That gives 3 succeeded, 2 stopped, kept 1 and ok false.
TEST_F(Driver, RunTotalAddsItsSelections) {
    set_counters({2, 0, 0, 0, 0, 0, false});
    wipekept = 1;
    JobCounts total;
    counts_add(&total, counts_read_listed(JOB_DECRYPT, false, 2));
    set_counters({1, 2, 0, 0, 0, 0, false});
    wipekept = 0;
    counts_add(&total, counts_read_listed(JOB_DECRYPT, false, 3));
    // The fixture does not reset wipekept, so the test clears it itself.
    wipekept = 0;
    EXPECT_FALSE(total.ok);
    EXPECT_EQ(total.kept, 1u);
    EXPECT_EQ(text_of(JOB_DECRYPT, total, RESULT_ONE_LINE),
              "3個のファイルの復号化に成功、2個のファイルの復号化を中止");
}

// a.txt plus the folder sub, which holds b.txt and c.zel, gives selection_end 3. Of these, 2 are
// plain files and 1 is an encrypted file. The missing path is refused, and the first item becomes
// archivefilepath.
TEST_F(Driver, SelectionTakesItemsAndDecidesItsKind) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    ASSERT_TRUE(pf_make_path(tmp.at("sub\\").c_str()));
    ASSERT_TRUE(write_file(tmp.at("a.txt"), "a"));
    ASSERT_TRUE(write_file(tmp.at("sub\\b.txt"), "b"));
    ASSERT_TRUE(write_file(tmp.at("sub\\c.zel"), "c"));
    ASSERT_TRUE(write_file(tmp.at("d.zel"), "d"));

    selection_begin();
    EXPECT_TRUE(selection_add(tmp.at("a.txt").c_str()));
    EXPECT_TRUE(selection_add(tmp.at("sub").c_str()));
    EXPECT_FALSE(selection_add(tmp.at("missing").c_str()));
    EXPECT_EQ(selection_end(), 3);
    EXPECT_STREQ(folder, tmp.path());
    EXPECT_EQ(std::string(archivefilepath), tmp.at("a.txt"));
    EXPECT_EQ(filesuu, 2u);
    EXPECT_EQ(zelfilesuu, 1u);
    EXPECT_EQ(skipsuu, 1u);
    // A plain file in the selection keeps it an encrypt selection.
    EXPECT_EQ(zelfileflag, 0);

    // A new selection starts empty; encrypted files alone make it a decrypt selection. The path
    // may already be in `filepath`, as the window's intake leaves it.
    selection_begin();
    // The argument is filepath itself, so selection_add must cope with its input aliasing the
    // global it may write.
    pf_strcpy(filepath, sizeof filepath, tmp.at("d.zel").c_str());
    EXPECT_TRUE(selection_add(filepath));
    EXPECT_EQ(selection_end(), 1);
    EXPECT_EQ(std::string(archivefilepath), tmp.at("d.zel"));
    EXPECT_EQ(filesuu, 0u);
    EXPECT_EQ(zelfilesuu, 1u);
    EXPECT_EQ(skipsuu, 0u);
    EXPECT_EQ(zelfileflag, 1);
}

// The expected totals fit blocks divided by 100. Encrypt gives 1000/100 = 10, times 1 + passes
// when sources are wiped (40). Decrypt gives (1000 + 500)/100 = 15, times 1 + passes when
// containers are wiped (45). Erase gives 15 times passes.
TEST_F(Driver, ProgressTotalCoversTheWipePasses) {
    struct Case {
        const char *what;
        int mode, asakujyo, fsakujyo, passes;
        uint32_t total;
    } cases[] = {
        {"encrypt counts plain files only", JOB_ENCRYPT, 0, 0, 3, 10},
        {"encrypt, sources wiped", JOB_ENCRYPT, 1, 0, 3, 40},
        {"encrypt ignores the decrypt wipe", JOB_ENCRYPT, 0, 1, 3, 10},
        {"decrypt counts every file", JOB_DECRYPT, 0, 0, 2, 15},
        {"decrypt, containers wiped", JOB_DECRYPT, 0, 1, 2, 45},
        {"erase makes the passes", JOB_ERASE, 0, 0, 3, 45},
        {"erase with no pass", JOB_ERASE, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        asakujyoflag = c.asakujyo;
        fsakujyoflag = c.fsakujyo;
        randomflag = c.passes;
        fileblock = 1000;
        zelfileblock = 500;
        // Nonzero values here show that starting a selection resets both step counters.
        kaisuu = 7;
        count = 9;
        progress_start_selection(c.mode);
        EXPECT_EQ(nprogress, c.total);
        EXPECT_EQ(kaisuu, 0u);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(Driver, ProgressTotalOfOneFile) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    // 16000 bytes is 500 blocks of 32. Encrypt with one wipe pass gives 5 × 2 = 10, and decrypt
    // ignores asakujyoflag and gives 5.
    ASSERT_TRUE(write_file(tmp.at("f"), std::string(32 * 500, 'x')));
    pf_strcpy(filepath, sizeof filepath, tmp.at("f").c_str());
    asakujyoflag = 1;
    randomflag = 1;
    progress_start_file(JOB_ENCRYPT);
    EXPECT_EQ(fileblock, 500u);
    EXPECT_EQ(nprogress, 10u);
    progress_start_file(JOB_DECRYPT);
    EXPECT_EQ(nprogress, 5u);
}

}  // namespace
