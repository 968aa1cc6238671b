// Names that enter through the wide Win32 calls: the exact conversion to Shift-JIS and the folder
// search that skips and counts names without one, on the real system calls under Wine.
#include <windows.h>

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/names_win32.h"
#include "tests/support/fs.h"

namespace {

// Wide names come in only in their exact Shift-JIS form: the ANSI conversions would give best-fit
// look-alikes, and "¥" would even come in as the separator '\'.
TEST(WideNames, TakenOnlyInTheirExactShiftJisForm) {
    const struct {
        const wchar_t *wide;
        PfwNameResult result;
        const char *sjis;
    } cases[] = {
        {L"cafe.txt", PFW_NAME_OK, "cafe.txt"},
        {L"\u8868\u8a08\u7b97.txt", PFW_NAME_OK, "表計算.txt"},   // 表 ends in the byte 0x5C
        {L"\uff71\uff5e", PFW_NAME_OK, "ｱ～"},
        {L"", PFW_NAME_OK, ""},
        {L"caf\u00e9.txt", PFW_NAME_UNMAPPED, ""},   // best fit: "cafe.txt"
        {L"a\u00a5b", PFW_NAME_UNMAPPED, ""},         // best fit: "a\b"
        {L"\u301c", PFW_NAME_UNMAPPED, ""},           // WAVE DASH, best fit: FULLWIDTH TILDE
        {L"smile\U0001F600", PFW_NAME_UNMAPPED, ""},
        {L"?", PFW_NAME_OK, "?"},                     // the default character itself is fine
        // Sixteen bytes and the NUL do not fit in sixteen.
        {L"\u8868\u8868\u8868\u8868\u8868\u8868\u8868\u8868", PFW_NAME_TOO_LONG, ""},
    };
    for (const auto &c : cases) {
        char out[16];
        memset(out, 'x', sizeof out);
        EXPECT_EQ(pfw_name_from_wide(c.wide, out, sizeof out), c.result) << c.sjis;
        EXPECT_STREQ(out, c.sjis);
    }
    char shown[64];
    pfw_name_for_display(L"caf\u00e9\U0001F600\u8868", shown, sizeof shown);
    EXPECT_STREQ(shown, "caf[U+00E9][U+1F600]表");
    pfw_name_for_display(L"abc\u00e9", shown, 8);   // cut to fit, never mid-piece
    EXPECT_STREQ(shown, "abc");
}

TEST(WideNames, SearchesSkipAndCountNamesWithNoShiftJisForm) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    wchar_t w[PF_MAX_PATH];
    ASSERT_TRUE(pfw_name_to_wide(dir.path(), w, PF_MAX_PATH));
    const std::wstring folder = w;
    const wchar_t *names[] = {L"caf\u00e9.txt", L"a\u00a5b.txt", L"cafe.txt", L"ok\u8868.txt"};
    for (const wchar_t *n : names) {
        HANDLE h = CreateFileW((folder + n).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    uint32_t before = pf_unmapped_names;
    std::vector<std::string> found;
    PfFind s;
    PfFindData e;
    for (bool more = pf_find_first(&s, dir.at("*").c_str(), &e); more; more = pf_find_next(&s, &e))
        found.push_back(e.name);
    pf_find_close(&s);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{".", "..", "cafe.txt", "ok表.txt"}));
    EXPECT_EQ(pf_unmapped_names - before, 2u);
    // The folder's clean-up walks it by Shift-JIS names: the other two go here.
    EXPECT_TRUE(DeleteFileW((folder + names[0]).c_str()));
    EXPECT_TRUE(DeleteFileW((folder + names[1]).c_str()));
}

}  // namespace
