// The settings store: number conversion, loading and saving zelko.ini, the zero-pass question,
// the association and Send To state, the topmost hook, the window position and the file's place.
// Runs natively against the stand-ins and on Windows against the real registry, profile
// functions and shell links, each inside a private sandbox.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "jobs/jobstate.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "settings/shell.h"
#include "settings/store.h"
#include "tests/settings_sandbox.h"
#include "tests/support/scripted_window.h"

namespace {

// Decimal text to number, as the key table's one-digit values and the window position use it.
TEST(Val, DigitsOnlyUpToEight) {
    struct {
        const char *text;
        int value;
    } cases[] = {
        {"", 0},        {"0", 0},        {"7", 7},        {"10", 10},
        {"1250", 1250}, {"00042", 42},   {"12345678", 12345678},
        {"99999999", 99999999},          {"123456789", 0},   // a ninth digit
        {"-20", 0},     {" 300", 0},     {"300 ", 0},     {"+5", 0},
        {"x", 0},       {"12a", 0},      {"\x82\x4f", 0},    // full-width zero
    };
    for (const auto &c : cases) EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(Val(nullptr), 0);
}

int *const ALL_OPTIONS[] = {&asakujyoflag, &fsakujyoflag, &randomflag, &folderflag,
                            &fileflag,     &openflag,     &endflag,    &extflag,
                            &kakuninflag,  &zenmenflag,   &assyukuflag, &archiveflag,
                            &timestampflag, &kanrenflag,  &okuruflag};

int topmost_calls, topmost_last;
void record_topmost(int topmost) {
    topmost_calls++;
    topmost_last = topmost;
}

// The "key=value" lines of one section of a profile file, in file order ("\r" dropped).
std::vector<std::string> section_lines(const std::string &file, const std::string &section) {
    std::vector<std::string> lines;
    bool inside = false;
    size_t at = 0;
    while (at < file.size()) {
        size_t end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[')
            inside = line == "[" + section + "]";
        else if (inside && !line.empty())
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// `line` holds `written` ("key=value"), with or without the value's leading blanks.
bool stored_as(const std::string &line, const std::string &written) {
    std::string trimmed = written;
    size_t eq = trimmed.find('=');
    while (eq + 1 < trimmed.size() && trimmed[eq + 1] == ' ') trimmed.erase(eq + 1, 1);
    return line == written || line == trimmed;
}

class Settings : public ::testing::Test {
protected:
    SettingsSandbox box;
    std::string ini, prog, exe;
    uint32_t notices0 = 0;

    void SetUp() override {
        ASSERT_TRUE(box.open());
        ini = box.root + "\\zelko.ini";
        prog = box.root + "\\prog\\";
        exe = prog + "Zelko.exe";
        ASSERT_TRUE(sandbox_mkdir(box.root + "\\prog"));
        ASSERT_TRUE(sandbox_write(exe, "MZ"));
        ASSERT_TRUE(pf_strcpy(inifilepath, sizeof inifilepath, ini.c_str()));
        ASSERT_TRUE(pf_strcpy(applidir, sizeof applidir, prog.c_str()));
        ASSERT_TRUE(pf_strcpy(zelkoexe, sizeof zelkoexe, exe.c_str()));
        options_default();
        kanrensakujyo();
        settei_topmost_hook = nullptr;
        topmost_calls = 0;
        topmost_last = -1;
        notices0 = kanrentuutisuu;
    }

    void TearDown() override {
        kanrensakujyo();
        settei_topmost_hook = nullptr;
        inifilepath[0] = 0;
        box.close();
    }

    std::string reg(const char *subkey) {
        char buf[300];
        return GetRegStringValueEx(reg_classes_root, subkey, "", buf, sizeof buf) ? buf : "<none>";
    }
    std::string link() { return box.sendto + "\\Zelko.lnk"; }
    uint32_t notices() { return kanrentuutisuu - notices0; }
};

TEST_F(Settings, NoFileLoadsEveryDefaultAndWritesNothing) {
    for (int *g : ALL_OPTIONS) *g = 5;
    setteiyomikomi();
    EXPECT_EQ(randomflag, 1);
    EXPECT_EQ(extflag, 1);
    for (int *g : ALL_OPTIONS) {
        if (g == &randomflag || g == &extflag) continue;
        EXPECT_EQ(*g, 0);
    }
    EXPECT_EQ(sandbox_read(ini), "<missing>");
    EXPECT_EQ(notices(), 0u);
}

// Only the first character of a stored value counts, and only in section "system".
TEST_F(Settings, LoadTakesTheFirstCharacterOfEachValue) {
    const char *lines[] = {
        "[windowplace]", "asakujyoflag=1",   // right key, wrong section
        "[system]",      "fsakujyoflag=1", "randomflag=10",  "folderflag=x",
        "fileflag=-1",   "openflag=1a",    "endflag=9",      "extflag=7",
        "kakuninflag=1", "zenmenflag=1",   "assyukuflag=1",  "archiveflag=0",
        // timestampflag missing: its default
    };
    for (const char *eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "CRLF" : "LF");
        std::string file;
        for (const char *l : lines) file += std::string(l) + eol;
        ASSERT_TRUE(sandbox_write(ini, file));
        for (int *g : ALL_OPTIONS) *g = 5;
        setteiyomikomi();
        EXPECT_EQ(asakujyoflag, 0);
        EXPECT_EQ(fsakujyoflag, 1);
        EXPECT_EQ(randomflag, 1);
        EXPECT_EQ(folderflag, 0);
        EXPECT_EQ(fileflag, 0);
        EXPECT_EQ(openflag, 1);
        EXPECT_EQ(endflag, 9);
        EXPECT_EQ(extflag, 7);   // outside 1 to 3, kept as stored
        EXPECT_EQ(kakuninflag, 1);
        EXPECT_EQ(zenmenflag, 1);
        EXPECT_EQ(assyukuflag, 1);
        EXPECT_EQ(archiveflag, 0);
        EXPECT_EQ(timestampflag, 0);
    }
}

TEST_F(Settings, GarbageFilesLoadWithoutHarm) {
    // Text that looks almost like a profile: nothing in it names a key of section "system".
    ASSERT_TRUE(sandbox_write(ini, "[system\nrandomflag\n=5\nextflag 3\n[]\n==\n[system]]\n"));
    setteiyomikomi();
    EXPECT_EQ(randomflag, 1);
    EXPECT_EQ(extflag, 1);
    EXPECT_EQ(asakujyoflag, 0);

    // Arbitrary bytes, NULs included: whatever loads is still one digit.
    std::string bytes;
    uint32_t x = 12345;
    for (int i = 0; i < 8192; i++) {
        x = x * 1103515245u + 12345u;
        bytes += (char)(x >> 24);
    }
    bytes += "\n[system]\nrandomflag=9999999999999999999999999999\nextflag=-3\n";
    ASSERT_TRUE(sandbox_write(ini, bytes));
    setteiyomikomi();
    for (int *g : ALL_OPTIONS) {
        EXPECT_GE(*g, 0);
        EXPECT_LE(*g, 9);
    }
}

TEST_F(Settings, SaveWritesOneDigitPerOptionInSaveOrder) {
    asakujyoflag = 1, fsakujyoflag = 0, folderflag = 1, fileflag = 1, openflag = 0, endflag = 1;
    extflag = 3, kakuninflag = 1, zenmenflag = 1, assyukuflag = 1, archiveflag = 0;
    timestampflag = 1;
    EXPECT_EQ(setteikakikomi("4"), 1);
    EXPECT_EQ(randomflag, 4);
    std::vector<std::string> expected = {
        "asakujyoflag=1", "fsakujyoflag=0", "randomflag=4", "folderflag=1",
        "fileflag=1",     "openflag=0",     "endflag=1",    "zenmenflag=1",
        "extflag=3",      "assyukuflag=1",  "archiveflag=0", "timestampflag=1",
    };
    EXPECT_EQ(section_lines(sandbox_read(ini), "system"), expected);   // no kakuninflag
}

TEST_F(Settings, SaveKeepsOtherKeysAndLoadsBackTheSame) {
    ASSERT_TRUE(sandbox_write(ini, "[system]\r\nhash=0BADF00D\r\nkakuninflag=1\r\n"
                                   "[windowplace]\r\nxposition= 120\r\nyposition= 340\r\n"));
    asakujyoflag = 1, fileflag = 1, extflag = 2, archiveflag = 1, kakuninflag = 0;
    ASSERT_EQ(setteikakikomi("7"), 1);
    for (int *g : ALL_OPTIONS) *g = 5;
    setteiyomikomi();
    EXPECT_EQ(asakujyoflag, 1);
    EXPECT_EQ(fileflag, 1);
    EXPECT_EQ(extflag, 2);
    EXPECT_EQ(archiveflag, 1);
    EXPECT_EQ(randomflag, 7);
    EXPECT_EQ(openflag, 0);
    EXPECT_EQ(kakuninflag, 1);   // never written by a save: the file's value comes back

    char hash[16];
    pf_profile_get("system", "hash", "0", hash, sizeof hash, ini.c_str());
    EXPECT_STREQ(hash, "0BADF00D");
    int x, y;
    windowplace_read(&x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 340);
}

// The thread count is set by hand in the file: up to three digits load, and a save (from the
// settings window, which does not show it) leaves the line as it was.
TEST_F(Settings, ThreadCountLoadsFromTheFileAndIsNeverSaved) {
    const struct { const char *stored; int loaded; } cases[] = {
        {"16", 16}, {"4", 4}, {"128", 128}, {"x", 0}, {"-2", 0}, {nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        std::string file = "[system]\nextflag=2\n";
        if (c.stored) file += std::string("threadflag=") + c.stored + "\n";
        ASSERT_TRUE(sandbox_write(ini, file));
        threadflag = 5;
        setteiyomikomi();
        EXPECT_EQ(threadflag, c.loaded);
    }
    ASSERT_TRUE(sandbox_write(ini, "[system]\nthreadflag=12\n"));
    setteiyomikomi();
    threadflag = 3;
    ASSERT_EQ(setteikakikomi("1"), 1);
    char text[8];
    pf_profile_get("system", "threadflag", "none", text, sizeof text, ini.c_str());
    EXPECT_STREQ(text, "12");
}

TEST_F(Settings, ValuesThatAreNoDigitAreSavedAsTheirDefault) {
    extflag = 12, asakujyoflag = -1, timestampflag = 10;
    ASSERT_EQ(setteikakikomi("1"), 1);
    setteiyomikomi();
    EXPECT_EQ(extflag, 1);
    EXPECT_EQ(asakujyoflag, 0);
    EXPECT_EQ(timestampflag, 0);
}

// Lowering a non-zero pass count to zero asks first; No leaves everything as it was.
TEST_F(Settings, ZeroPassesAskFirst) {
    struct {
        int before;
        const char *box;
        int answer;   // 0: no box expected
        int result, after;
    } cases[] = {
        {3, "0", WS_NO, 0, 3},  {3, "0", WS_YES, 1, 0}, {3, "", WS_NO, 0, 3},
        {3, nullptr, WS_YES, 1, 0}, {0, "0", 0, 1, 0},  {0, "5", 0, 1, 5},
        {9, "2", 0, 1, 2},      {3, "x", WS_NO, 0, 3},   // not a digit: no passes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("box \"") + (c.box ? c.box : "(null)") + "\", randomflag " +
                     std::to_string(c.before));
        pf_delete(ini.c_str());
        randomflag = c.before;
        okuruflag = 1;
        notices0 = kanrentuutisuu;
        ScriptedWindow w;
        if (c.answer) w.answers.push_back(c.answer);
        EXPECT_EQ(setteikakikomi(c.box), c.result);
        EXPECT_EQ(randomflag, c.after);
        ASSERT_EQ(w.boxes.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(w.boxes[0].text,
                      "乱数の書き込みを0回に設定するとファイルが復元される危険があります\n"
                      "よろしいですか");
            EXPECT_EQ(w.boxes[0].caption, "確認");
            EXPECT_EQ(w.boxes[0].kind, WS_BOX_YESNO_WARNING);
        }
        if (c.result == 0) {
            EXPECT_EQ(sandbox_read(ini), "<missing>");
            EXPECT_EQ(okuruflag, 1);   // untouched: nothing was applied
            EXPECT_EQ(notices(), 0u);
        } else {
            char stored[4];
            pf_profile_get("system", "randomflag", "?", stored, sizeof stored, ini.c_str());
            EXPECT_EQ(stored[0], '0' + c.after);
        }
    }
}

TEST_F(Settings, TopmostIsStoredAndHandedToTheWindow) {
    struct {
        int flag;
        const char *stored;
        int handed;
    } cases[] = {{1, "1", 1}, {0, "0", 0}, {2, "0", 0}};
    settei_topmost_hook = record_topmost;
    for (const auto &c : cases) {
        zenmenflag = c.flag;
        ASSERT_EQ(setteikakikomi("1"), 1);
        char stored[4];
        pf_profile_get("system", "zenmenflag", "?", stored, sizeof stored, ini.c_str());
        EXPECT_STREQ(stored, c.stored);
        EXPECT_EQ(topmost_last, c.handed);
    }
    EXPECT_EQ(topmost_calls, 3);
    settei_topmost_hook = nullptr;
    EXPECT_EQ(setteikakikomi("1"), 1);   // no window: nothing to move
}

TEST_F(Settings, AssociationIsWrittenOnceAndFollowsTheProgram) {
    kanrenflag = 1;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(notices(), 1u);
    EXPECT_EQ(reg(".zel"), "zelkofile");
    EXPECT_EQ(reg("zelkofile"), "Zelko \x83\x74\x83\x40\x83\x43\x83\x8b");   // ファイル
    EXPECT_EQ(reg("zelkofile\\shell\\open\\command"), "\"" + exe + "\" \"%1\"");
    EXPECT_EQ(reg("zelkofile\\DefaultIcon"), "\"" + exe + "\",1");

    // Everything in place: a load finds the association and leaves it alone.
    kanrenflag = 0;
    setteiyomikomi();
    EXPECT_EQ(kanrenflag, 1);
    EXPECT_EQ(notices(), 1u);

    // The program moved to a folder with a blank and a double-byte name whose trail byte is '\'.
    std::string moved = box.root + "\\new place\\\x95\x5c\\Zelko.exe";
    ASSERT_TRUE(pf_strcpy(zelkoexe, sizeof zelkoexe, moved.c_str()));
    setteiyomikomi();
    EXPECT_EQ(kanrenflag, 1);
    EXPECT_EQ(notices(), 2u);
    EXPECT_EQ(reg("zelkofile\\shell\\open\\command"), "\"" + moved + "\" \"%1\"");
    EXPECT_EQ(reg("zelkofile\\DefaultIcon"), "\"" + moved + "\",1");
}

TEST_F(Settings, AssociationWriterComparesEachValue) {
    // Without the program's path there is nothing to associate with.
    zelkoexe[0] = 0;
    EXPECT_EQ(regkakikomi(), 0);
    EXPECT_EQ(kanrenkakunin(), 0);
    ASSERT_TRUE(pf_strcpy(zelkoexe, sizeof zelkoexe, exe.c_str()));

    ASSERT_EQ(regkakikomi(), 1);
    EXPECT_EQ(regkakikomi(), 0);

    // Another program took the extension: it comes back, and only it.
    SetRegStringValueEx(reg_classes_root, ".zel", "", "otherfile");
    EXPECT_EQ(regkakikomi(), 1);
    EXPECT_EQ(reg(".zel"), "zelkofile");

    // The type name is rewritten only together with the open command.
    SetRegStringValueEx(reg_classes_root, "zelkofile", "", "renamed");
    EXPECT_EQ(regkakikomi(), 0);
    EXPECT_EQ(reg("zelkofile"), "renamed");
    SetRegStringValueEx(reg_classes_root, "zelkofile\\shell\\open\\command", "", "x");
    EXPECT_EQ(regkakikomi(), 1);
    EXPECT_EQ(reg("zelkofile"), "Zelko ファイル");

    // A lost icon alone is put back.
    SetRegStringValueEx(reg_classes_root, "zelkofile\\DefaultIcon", "", "");
    EXPECT_EQ(regkakikomi(), 1);
    EXPECT_EQ(reg("zelkofile\\DefaultIcon"), "\"" + exe + "\",1");
}

TEST_F(Settings, AssociationOffRemovesBothKeysWithEverythingBelow) {
    ASSERT_EQ(regkakikomi(), 1);
    SetRegStringValueEx(reg_classes_root, "zelkofile\\shell\\edit\\command", "", "edit");
    SetRegStringValueEx(reg_classes_root, ".zel\\ShellNew", "NullFile", "x");
    kanrenflag = 0;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(notices(), 1u);
    EXPECT_EQ(kanrenkakunin(), 0);
    EXPECT_EQ(reg(".zel"), "<none>");
    EXPECT_EQ(reg("zelkofile"), "<none>");
    EXPECT_EQ(reg("zelkofile\\shell\\edit\\command"), "<none>");
    char buf[8];
    EXPECT_EQ(GetRegStringValueEx(reg_classes_root, ".zel\\ShellNew", "NullFile", buf, 8), 0);
    kanrenflag = 1;
    setteiyomikomi();
    EXPECT_EQ(kanrenflag, 0);
}

TEST_F(Settings, SendToEntryFollowsTheOption) {
    ASSERT_TRUE(sandbox_mkdir(box.sendto));
    char path[PF_MAX_PATH];
    ASSERT_TRUE(okurupath(path));
    EXPECT_EQ(path, link());

    okuruflag = 1;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(okuruflag, 1);
    EXPECT_TRUE(pf_exists(link().c_str()));
    ASSERT_EQ(setteikakikomi("1"), 1);   // an existing link is replaced
    EXPECT_EQ(okuruflag, 1);
    okuruflag = 0;
    setteiyomikomi();
    EXPECT_EQ(okuruflag, 1);

    okuruflag = 0;
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_FALSE(pf_exists(link().c_str()));
    ASSERT_EQ(setteikakikomi("1"), 1);   // deleting a missing link is no error
    setteiyomikomi();
    EXPECT_EQ(okuruflag, 0);
}

TEST_F(Settings, SendToEntryThatCannotBeMadeReadsAsOff) {
    okuruflag = 1;   // the Send To folder does not exist
    ASSERT_EQ(setteikakikomi("1"), 1);
    EXPECT_EQ(okuruflag, 0);
    EXPECT_FALSE(pf_exists(link().c_str()));
}

TEST_F(Settings, WindowPlace) {
    int x = -1, y = -1;
    windowplace_read(&x, &y);   // no file
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300);

    // Written "%4d"; a profile writer may drop the leading blanks, and a reader skips them.
    struct {
        int x, y;
        const char *xtext, *ytext;
        int readx, ready;
    } cases[] = {
        {1250, -20, "1250", " -20", 1250, 0},
        {5, 0, "   5", "   0", 5, 0},
        {-3000, 123456, "-3000", "123456", 0, 123456},
    };
    for (const auto &c : cases) {
        windowplace_write(c.x, c.y);
        std::vector<std::string> lines = section_lines(sandbox_read(ini), "windowplace");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_PRED2(stored_as, lines[0], std::string("xposition=") + c.xtext);
        EXPECT_PRED2(stored_as, lines[1], std::string("yposition=") + c.ytext);
        windowplace_read(&x, &y);
        EXPECT_EQ(x, c.readx);
        EXPECT_EQ(y, c.ready);
    }
    EXPECT_EQ(section_lines(sandbox_read(ini), "system").size(), 0u);

    ASSERT_TRUE(sandbox_write(ini, "[windowplace]\nxposition=abc\nyposition=1234567890\n"));
    windowplace_read(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(Settings, UnusableSettingsPathGivesDefaultsAndWritesNothing) {
    std::string nowhere = box.root + "\\missing\\zelko.ini";
    std::string folder = box.root + "\\folder.ini";
    ASSERT_TRUE(sandbox_mkdir(folder));
    for (const std::string &path : {nowhere, folder, std::string()}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(pf_strcpy(inifilepath, sizeof inifilepath, path.c_str()));
        asakujyoflag = 1, extflag = 3;
        EXPECT_EQ(setteikakikomi("4"), 1);
        windowplace_write(10, 20);
        setteiyomikomi();
        EXPECT_EQ(asakujyoflag, 0);
        EXPECT_EQ(extflag, 1);
        EXPECT_EQ(randomflag, 1);
        int x, y;
        windowplace_read(&x, &y);
        EXPECT_EQ(x, 300);
    }
    EXPECT_FALSE(pf_exists((box.root + "\\missing").c_str()));
}

TEST_F(Settings, SettingsFileBesideTheProgramWinsOverThePerUserOne) {
    char out[PF_MAX_PATH];
    std::string peruser = box.appdata + "\\zelko\\zelko.ini";

    // Nothing beside the program: the per-user file, whose folder is made (the file is not).
    ASSERT_TRUE(settings_locate(prog.c_str(), out));
    EXPECT_EQ(out, peruser);
    EXPECT_TRUE(pf_get_attributes((box.appdata + "\\zelko").c_str()) & PF_ATTR_DIRECTORY);
    EXPECT_FALSE(pf_exists(peruser.c_str()));
    ASSERT_TRUE(settings_locate(prog.c_str(), out));   // the folder already exists: same answer
    EXPECT_EQ(out, peruser);

    // A file, or even a folder, named zelko.ini beside the program.
    ASSERT_TRUE(sandbox_write(prog + "zelko.ini", ""));
    ASSERT_TRUE(settings_locate(prog.c_str(), out));
    EXPECT_EQ(out, prog + "zelko.ini");
    std::string other = box.root + "\\other\\";
    ASSERT_TRUE(sandbox_mkdir(other + "zelko.ini"));
    ASSERT_TRUE(settings_locate(other.c_str(), out));
    EXPECT_EQ(out, other + "zelko.ini");

    // A program folder too long for the name: the per-user file.
    std::string deep = box.root + "\\" + std::string(PF_MAX_PATH - box.root.size() - 6, 'd') + "\\";
    ASSERT_TRUE(settings_locate(deep.c_str(), out));
    EXPECT_EQ(out, peruser);
}

TEST_F(Settings, WithoutAPerUserFolderTheSettingsStayBesideTheProgram) {
    char out[PF_MAX_PATH];
    box.forget_appdata();
    ASSERT_TRUE(settings_locate(prog.c_str(), out));
    EXPECT_EQ(out, prog + "zelko.ini");
    std::string deep = box.root + "\\" + std::string(PF_MAX_PATH - box.root.size() - 6, 'd') + "\\";
    EXPECT_FALSE(settings_locate(deep.c_str(), out));
    EXPECT_STREQ(out, "");
}

#ifndef _WIN32
// The link stand-in records what a shell link would hold.
TEST_F(Settings, LinkStandInHoldsTargetFolderAndShowCommand) {
    ASSERT_TRUE(sandbox_mkdir(box.sendto));
    ASSERT_EQ(CreateShortcut(link().c_str(), exe.c_str(), "ignored", prog.c_str(), 1), 1);
    char text[PF_MAX_PATH];
    pf_profile_get("shortcut", "target", "", text, sizeof text, link().c_str());
    EXPECT_EQ(text, exe);
    pf_profile_get("shortcut", "workdir", "", text, sizeof text, link().c_str());
    EXPECT_EQ(text, prog);
    pf_profile_get("shortcut", "showcmd", "", text, sizeof text, link().c_str());
    EXPECT_STREQ(text, "1");
    EXPECT_FALSE(pf_exists((link() + ".new").c_str()));
}
#endif

}  // namespace
