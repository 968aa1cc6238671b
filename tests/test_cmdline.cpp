// The command-line tokenizer: blanks and quotes, double-byte characters kept whole, and tokens
// too long for a path refused rather than cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cmdline.h"

namespace {

std::vector<std::string> tokens(const std::string &line) {
    std::vector<std::string> out;
    char dst[PF_MAX_PATH];
    int pos = 0, r;
    while ((r = CutCommandLine(line.c_str(), dst, &pos)) != CUT_END)
        out.push_back(r == CUT_TOO_LONG ? "<refused>" : std::string(dst));
    return out;
}

TEST(CutCommandLine, SplitsOnBlanksOutsideQuotes) {
    struct Case {
        const char *line;
        std::vector<std::string> want;
    } cases[] = {
        {"\"C:\\prog\\Zelko.exe\" \"C:\\x y\\f.zel\"", {"C:\\prog\\Zelko.exe", "C:\\x y\\f.zel"}},
        {"Zelko.exe a b", {"Zelko.exe", "a", "b"}},
        {"a\"b c\"d e", {"ab cd", "e"}},              // quotes join their neighbours
        {"   a", {"a"}},                               // leading blanks skipped
        {"a ", {"a"}},                                 // one trailing blank: nothing more
        {"a  ", {"a", ""}},                            // two: one final empty token
        {"a\tb", {"a\tb"}},                            // a tab is no separator
        {"\"\" a", {"a"}},                             // empty quotes copy nothing
        {"C:\\a\\b\\ c", {"C:\\a\\b\\", "c"}},        // a backslash is plain text
        {"", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(tokens(c.line), c.want) << c.line;
}

TEST(CutCommandLine, CopiesDoubleByteCharactersWhole) {
    // 表 is 0x95 0x5C and ソ 0x83 0x5C: the trail byte is a backslash, never a separator.
    EXPECT_EQ(tokens("\"C:\\表\\ソ.zel\" x"),
              (std::vector<std::string>{"C:\\\x95\x5c\\\x83\x5c.zel", "x"}));
    // A lead byte whose trail is a blank or a quote takes it with it (0x81 0x20 is no character,
    // but the scan must not split it or end the token there).
    EXPECT_EQ(tokens("a\x81 b \x81\"c"), (std::vector<std::string>{"a\x81 b", "\x81\"c"}));
    // A lead byte that ends the line: copied alone, nothing read past the end.
    EXPECT_EQ(tokens("ab\x95"), (std::vector<std::string>{"ab\x95"}));
}

TEST(CutCommandLine, RefusesTokensLongerThanAPath) {
    std::string fits(PF_MAX_PATH - 1, 'a'), too_long(PF_MAX_PATH, 'b');
    EXPECT_EQ(tokens(fits + " " + too_long + " c"),
              (std::vector<std::string>{fits, "<refused>", "c"}));
    // A quoted long path with blanks inside is consumed whole, not split into pieces.
    std::string quoted = "\"" + std::string(200, 'x') + " " + std::string(200, 'y') + "\"";
    EXPECT_EQ(tokens(quoted + " d"), (std::vector<std::string>{"<refused>", "d"}));
}

}  // namespace
