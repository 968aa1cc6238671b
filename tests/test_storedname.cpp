// Names read from a container are joined to the output folder only when they stay inside it.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "container/storedname.h"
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
