// Output names: the extension by setting, the ".zel" refusal, random names, the program's-folder
// option, and the three-way answer to a name that is taken.
#include <gtest/gtest.h>

#include <string>

#include "cipher/ransuu.h"
#include "jobs/naming.h"
#include "tests/support/scripted_window.h"
#include "tests/test_encrypt_support.h"
#include "settings/options.h"

using namespace enc;

namespace {

class Naming : public ::testing::Test {
protected:
    void SetUp() override {
        reset_job();
        ASSERT_TRUE(tmp.ok());
        dir = tmp.path();
    }

    // Runs the naming step for dir + input; returns its result and leaves the path in `out`.
    int name(const std::string &input, int mode = 0) {
        char in[PF_MAX_PATH];
        pf_strcpy(in, sizeof in, (dir + input).c_str());
        out[0] = '\0';
        return zelkofilemeisakusei(in, out, filename, mode);
    }

    TempDir tmp;
    std::string dir;
    char out[PF_MAX_PATH];
    ScriptedWindow window;
};

TEST_F(Naming, ExtensionsAndRefusals) {
    struct Case {
        const char *input;
        int ext, archive, mode;
        const char *output;   // null: the item is skipped
    } cases[] = {
        {"report.doc", 1, 0, 0, "report.doc.zel"},
        {"report.doc", 2, 0, 0, "report.doc.bmp"},
        {"report.doc", 3, 0, 0, "report.doc.exe"},
        {"README", 1, 0, 0, "README.zel"},
        {"archive.ZEL", 1, 0, 0, "archive.ZEL.zel"},   // the test is case-sensitive
        {"archive.zel", 1, 0, 0, nullptr},
        {"archive.zel", 1, 1, 0, nullptr},             // on its own even in a bundle job
        {"x.zel", 1, 1, 1, "x.zel.zel"},               // a bundle named after x.zel
        {"表ソ.txt", 1, 0, 0, "表ソ.txt.zel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        reset_job();
        extflag = c.ext;
        archiveflag = c.archive;
        int r = name(c.input, c.mode);
        if (c.output) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(out, dir + c.output);
            EXPECT_STREQ(filename, c.input);
            EXPECT_EQ(stopflag, 0u);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(stopflag, 1u);
            EXPECT_EQ(stopbutton, 0);
        }
    }
    EXPECT_TRUE(window.boxes.empty());
}

// The bundle writer passes one buffer as input and output.
TEST_F(Naming, SameBufferForInputAndOutput) {
    archiveflag = 1;
    char path[PF_MAX_PATH];
    pf_strcpy(path, sizeof path, (dir + "photos").c_str());
    EXPECT_EQ(zelkofilemeisakusei(path, path, filename, 1), 1);
    EXPECT_EQ(path, dir + "photos.zel");
    EXPECT_STREQ(filename, "photos");
}

TEST_F(Naming, ProgramFolderOption) {
    folderflag = 1;
    pf_strcpy(folder, sizeof folder, (dir + "work\\").c_str());
    pf_strcpy(applidir, sizeof applidir, (dir + "app\\").c_str());
    EXPECT_EQ(name("work\\photos\\2010\\a.jpg"), 1);
    EXPECT_EQ(out, dir + "app\\photos\\2010\\a.jpg.zel");
    EXPECT_EQ(name("work\\b.txt"), 1);   // a selected item lands in the program's folder itself
    EXPECT_EQ(out, dir + "app\\b.txt.zel");
}

// Random names start from the high half of `seed` (left unchanged); the first name for a high
// half of 0 is 0tnu1r8, and a taken name grows by one character, never asking.
TEST_F(Naming, RandomNames) {
    fileflag = 1;
    seed = 0x00000000DEADBEEFull;
    EXPECT_EQ(name("report.doc"), 1);
    EXPECT_EQ(out, dir + "0tnu1r8.zel");
    EXPECT_EQ(seed, 0x00000000DEADBEEFull);
    EXPECT_STREQ(filename, "report.doc");

    ASSERT_TRUE(write_file(dir + "0tnu1r8.zel", {1}));
    ASSERT_TRUE(pf_make_path((dir + "0tnu1r8.bmp\\").c_str()));   // a folder blocks a name too
    extflag = 2;
    EXPECT_EQ(name("report.doc"), 1);
    std::string got = out;
    ASSERT_EQ(got.size(), dir.size() + 8 + 4);
    EXPECT_EQ(got.substr(0, dir.size() + 7), dir + "0tnu1r8");
    char extra = got[dir.size() + 7];
    EXPECT_TRUE((extra >= '0' && extra <= '9') || (extra >= 'a' && extra <= 'z'));
    EXPECT_EQ(got.substr(got.size() - 4), ".bmp");
    EXPECT_TRUE(window.boxes.empty());

    seed = 0x1234567800000000ull;   // another high half, another name of seven base-36 characters
    extflag = 1;
    EXPECT_EQ(name("report.doc"), 1);
    got = out;
    ASSERT_EQ(got.size(), dir.size() + 7 + 4);
    EXPECT_NE(got, dir + "0tnu1r8.zel");
    for (size_t i = dir.size(); i < dir.size() + 7; i++)
        EXPECT_TRUE((got[i] >= '0' && got[i] <= '9') || (got[i] >= 'a' && got[i] <= 'z')) << got;
}

// A taken name: overwrite leaves the file alone here, another name counts up in plain decimal
// between the name and the extension, stop counts one failure and stops the job.
TEST_F(Naming, Conflicts) {
    ASSERT_TRUE(write_file(dir + "report.doc.zel", {1, 2, 3}));

    window.answers = {WS_YES};
    EXPECT_EQ(name("report.doc"), 1);
    EXPECT_EQ(out, dir + "report.doc.zel");
    EXPECT_TRUE(file_bytes(dir + "report.doc.zel") == std::string({1, 2, 3}));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].kind, WS_BOX_CONFLICT);
    EXPECT_EQ(window.boxes[0].text, "同名のファイルが既に存在します。どう処理しますか。");
    EXPECT_EQ(window.boxes[0].caption, "report.doc.zel");

    struct Step {
        const char *make;      // a name to create before asking
        const char *expect;
    } steps[] = {{nullptr, "report.doc(1).zel"}, {"report.doc(1).zel", "report.doc(2).zel"}};
    for (const Step &s : steps) {
        if (s.make) {
            ASSERT_TRUE(write_file(dir + s.make, {0}));
        }
        window.answers = {WS_NO};
        char path[PF_MAX_PATH];
        pf_strcpy(path, sizeof path, (dir + "report.doc.zel").c_str());
        EXPECT_EQ(filenamesyori(path, 1), 2);
        EXPECT_EQ(path, dir + s.expect);
    }
    for (int k = 2; k <= 9; k++)
        ASSERT_TRUE(write_file(dir + "report.doc(" + std::to_string(k) + ").zel", {0}));
    window.answers = {WS_NO};
    EXPECT_EQ(name("report.doc"), 1);
    EXPECT_EQ(out, dir + "report.doc(10).zel");
    EXPECT_EQ(stopflag, 0u);

    // Read-only: its own text; then stop.
    ASSERT_TRUE(pf_set_attributes((dir + "report.doc.zel").c_str(), PF_ATTR_READONLY));
    window.boxes.clear();
    window.answers = {WS_CANCEL};
    EXPECT_EQ(name("report.doc"), 0);
    EXPECT_EQ(window.boxes[0].text, "同名の読み込み専用ファイルが既に存在します。どう処理しますか。");
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(stopbutton, 1);
    EXPECT_TRUE(file_bytes(dir + "report.doc.zel") == std::string({1, 2, 3}));

    // No conflict at all.
    char free_path[PF_MAX_PATH];
    pf_strcpy(free_path, sizeof free_path, (dir + "other.zel").c_str());
    EXPECT_EQ(filenamesyori(free_path, 2), 3);
}

// A path that would pass 260 bytes fails the item cleanly instead of being cut or overflowing.
TEST_F(Naming, OverlongPaths) {
    std::string input = std::string(256 - dir.size(), 'p');   // dir + input = 256 bytes
    int r = name(input);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(stopbutton, 0);

    reset_job();
    fileflag = 1;
    std::string longdir = std::string(250 - dir.size(), 'q') + "\\";   // the folder takes 251
    EXPECT_EQ(name(longdir + "a"), 0);
    EXPECT_EQ(stopflag, 1u);

    // A numbered name that cannot fit: this item fails, the job goes on.
    reset_job();
    std::string nearly = std::string(254 - dir.size(), 'r') + ".zel";   // 258 bytes with dir
    ASSERT_TRUE(write_file(dir + nearly, {0}));
    char path[PF_MAX_PATH];
    pf_strcpy(path, sizeof path, (dir + nearly).c_str());
    window.answers = {WS_NO};
    EXPECT_EQ(filenamesyori(path, 1), 0);
    EXPECT_EQ(stopflag, 1u);
    EXPECT_EQ(stopbutton, 0);
    EXPECT_EQ(path, dir + nearly);
}

}  // namespace
