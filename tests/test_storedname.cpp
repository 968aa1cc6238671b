// Names read from a container are joined to the output folder only when they stay inside it.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "format/storedname.h"
#include "platform/platform.h"

namespace {

const char kDir[] = "C:\\out\\";

// Joins `name` as a container stores it: its bytes followed by the NUL, all counted.
bool join(const std::string &name, char *out) {
    return storedname_join(kDir, (const unsigned char *)name.c_str(), (uint32_t)name.size() + 1,
                           out);
}

}  // namespace

TEST(StoredName, AcceptsPlainAndNestedNames) {
    // 表 and ソ end in the byte 0x5C; a scan that took it for '\' would see an empty component.
    const char *ok[] = {
        "a.txt",
        "資料\\ソフト\\能力.dat",
        "資料\\表",
        "表",
        "ソ\\a.txt",
        "photos\\2010\\a.jpg",
        "console.txt",   // starts like CON but is an ordinary name
        "com10",
        "lpt.txt",
        ".profile",
        "a..b",
        "ｱｲｳ.txt",       // single-byte katakana
    };
    for (const char *name : ok) {
        char out[PF_MAX_PATH] = "unset";
        EXPECT_TRUE(join(name, out)) << name;
        EXPECT_EQ(std::string(out), std::string(kDir) + name) << name;
    }
}

TEST(StoredName, RefusesNamesThatLeaveTheFolderOrTheSystemCannotTake) {
    const char *bad[] = {
        "",                          // empty
        "\\a.txt",                   // absolute
        "\\\\server\\share\\a.txt",  // UNC
        "\\\\?\\C:\\a.txt",          // long-path prefix
        "C:\\a.txt",                 // drive
        "C:a.txt",                   // drive-relative
        "..\\a.txt",
        "sub\\..\\..\\a.txt",
        "sub\\..",
        "..",
        ".",
        "sub\\.\\a.txt",
        "...",
        "a.",                        // the system drops a trailing dot
        "a ",                        // and a trailing space
        "a.txt:secret",              // alternate data stream
        "sub\\\\a.txt",              // empty component
        "sub\\",                     // trailing separator
        "sub/../../a.txt",           // '/' separates too on the system
        "a*.txt", "a?.txt", "a|b", "a<b", "a>b", "a\"b",
        "a\tb",                      // control character
        "\x83",                      // lead byte with its trail cut off by the NUL
        "\x81/..\\a.txt",            // lead byte with a trail the system would not pair
        "CON", "con", "con.txt", "Con.tar.gz", "CON .txt", "nul", "aux.c", "prn.doc",
        "com1", "COM9.txt", "lpt1", "LPT9.log", "conin$", "CONOUT$",
        "sub\\aux\\a.txt",           // a device name as a folder
    };
    for (const char *name : bad) {
        char out[PF_MAX_PATH] = "unset";
        EXPECT_FALSE(join(name, out)) << name;
        EXPECT_STREQ(out, "unset") << name;
    }
}

TEST(StoredName, LengthAndTerminator) {
    char out[PF_MAX_PATH];
    const unsigned char nul_only[] = {0};
    EXPECT_FALSE(storedname_join(kDir, nul_only, 0, out));
    EXPECT_FALSE(storedname_join(kDir, nul_only, 1, out));

    // No NUL inside name_length, though one follows right after it.
    const unsigned char unterminated[] = {'a', 'b', 'c', 0};
    EXPECT_FALSE(storedname_join(kDir, unterminated, 3, out));
    EXPECT_TRUE(storedname_join(kDir, unterminated, 4, out));
    EXPECT_STREQ(out, "C:\\out\\abc");

    // The joined path with its NUL must fit in 260 bytes: 7 + 252 + 1 fits, one more does not.
    std::string fits(252, 'x');
    ASSERT_TRUE(join(fits, out));
    EXPECT_EQ(strlen(out), 259u);
    std::string over(253, 'x');
    EXPECT_FALSE(join(over, out));

    // A folder already at the limit takes no name at all.
    std::string longdir(258, 'd');
    longdir += "\\";
    const unsigned char one[] = {'a', 0};
    EXPECT_FALSE(storedname_join(longdir.c_str(), one, 2, out));
}

// The reason given for a refusal (shown by `list` and on the command line) names the real fault,
// and a name that is taken has none.
TEST(StoredName, ProblemSaysWhy) {
    struct Case {
        std::string name;
        const char *problem;
    } cases[] = {
        {"a.txt", nullptr},
        {"資料\\表", nullptr},
        {"", "空です"},
        {"\\a.txt", "絶対パスです"},
        {"\\\\server\\share", "絶対パスです"},
        {"sub\\\\a.txt", "空のフォルダ名を含みます"},
        {"sub\\..\\..\\a.txt", "「..」を含みます"},
        {"a.", "末尾が「.」か空白の名前を含みます"},
        {"sub\\CON.txt", "デバイス名を含みます"},
        {"a\x1b[31mred", "制御文字を含みます"},
        {"a\rb", "制御文字を含みます"},
        {"C:\\a.txt", "「:」を含みます (ドライブ名か代替データストリーム)"},
        {"a?b", "Windows の名前に使えない文字を含みます"},
        {std::string("\x83", 1), "Shift-JIS として正しくありません"},
    };
    for (const Case &c : cases) {
        const char *got = storedname_problem((const unsigned char *)c.name.c_str(),
                                             (uint32_t)c.name.size() + 1);
        EXPECT_STREQ(got, c.problem) << c.name;
        char out[PF_MAX_PATH];
        EXPECT_EQ(join(c.name, out), c.problem == nullptr) << c.name;
    }
    const unsigned char no_nul[4] = {'a', 'b', 'c', 'd'};
    EXPECT_STREQ(storedname_problem(no_nul, 4), "NUL で終わっていません");
}
