// Names that have no Shift-JIS form, as they reach the window under Wine: by a drop, by a folder
// walk, on the command line and through the file dialog. "é" has no Shift-JIS form; the ANSI
// calls would hand "café.txt" over as "cafe.txt", another file. Such a name is refused and named,
// the job counts it as failed, and the look-alike is never touched; 表 stays usable throughout.
#include "tests/win32/mainwnd_harness.h"

namespace {

const wchar_t ACCENTED[] = L"caf\u00e9.txt";
const wchar_t JAPANESE[] = L"\u8868.txt";   // 表.txt
const char REFUSED[] = "注意|次の名前は Shift-JIS で表せないため処理しません:\n";

class Names : public MainWindowTest {
protected:
    // The temporary folder's clean-up walks it by Shift-JIS names: the accented ones go here.
    void TearDown() override {
        DeleteFileW(wide_at(ACCENTED).c_str());
        DeleteFileW(wide_at(std::wstring(L"walk\\") + ACCENTED).c_str());
        MainWindowTest::TearDown();
    }
    std::wstring wide_at(const std::wstring &name) { return widen(dir.path()) + name; }
    // The ANSI code page's form of the refused name as the box shows it.
    std::string shown_at(const std::string &rel) { return dir.at(rel); }

    void put(const std::wstring &name, const std::string &bytes) {
        HANDLE h = CreateFileW(wide_at(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0,
                               NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        EXPECT_TRUE(WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL));
        CloseHandle(h);
    }
    bool there(const std::wstring &name) {
        return GetFileAttributesW(wide_at(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The three files side by side in `sub` (empty, or a folder name ending in '\').
    void put_three(const std::wstring &sub) {
        put(sub + ACCENTED, "accented");
        put(sub + L"cafe.txt", "plain");
        put(sub + JAPANESE, "japanese");
    }
    void erase_confirmed() {
        boxes.clear();
        boxes.answer(IDYES);
        click(ID_ERASE);
    }
};

TEST_F(Names, ADropRefusesTheNameAndTheEraseLeavesItsLookAlike) {
    put_three(L"");
    start();
    drop_wide({wide_at(ACCENTED), wide_at(JAPANESE)});
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{REFUSED + shown_at("caf[U+00E9].txt") + "\n"}));
    EXPECT_EQ(status(), "表.txt");
    EXPECT_STREQ(archivefilepath, dir.at("表.txt").c_str());
    EXPECT_EQ(filesuu, 1u);

    erase_confirmed();
    EXPECT_EQ(status(), "    1個のファイルの消去に成功\n    1個のファイルの消去を中止");
    EXPECT_FALSE(there(JAPANESE));
    EXPECT_TRUE(there(ACCENTED));
    EXPECT_EQ(contents(dir.at("cafe.txt")), "plain");
}

TEST_F(Names, AFolderWalkLeavesTheNameOutAndCountsIt) {
    ASSERT_TRUE(CreateDirectoryA(dir.at("walk").c_str(), NULL));
    put_three(L"walk\\");
    start();
    drop({dir.at("walk")});
    EXPECT_EQ(filesuu, 2u);   // cafe.txt and 表.txt, each once
    EXPECT_EQ(skipsuu, 1u);

    erase_confirmed();
    EXPECT_EQ(status(), "    2個のファイルの消去に成功\n    1個のファイルの消去を中止");
    EXPECT_FALSE(there(L"walk\\cafe.txt"));
    EXPECT_FALSE(there(std::wstring(L"walk\\") + JAPANESE));
    EXPECT_TRUE(there(std::wstring(L"walk\\") + ACCENTED));
}

TEST_F(Names, TheCommandLineSkipsTheTokenAndKeepsTheOthers) {
    put_three(L"");
    // Quoted and bare tokens as the shell passes them; the quotes group as before.
    start_wide(L"\"" + widen(prog()) + L"\" \"" + wide_at(ACCENTED) + L"\" " + wide_at(JAPANESE));
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{REFUSED + shown_at("caf[U+00E9].txt") + "\n"}));
    EXPECT_EQ(status(), "表.txt");
    EXPECT_STREQ(archivefilepath, dir.at("表.txt").c_str());
    EXPECT_EQ(filesuu, 1u);
    EXPECT_EQ(skipsuu, 1u);
}

TEST_F(Names, TheFileDialogRefusesTheNameAsAFailure) {
    put_three(L"");
    start();
    boxes.answer(IDYES);
    boxes.choose_file(wide_at(ACCENTED));
    click(ID_ERASE);
    std::vector<std::string> seen = seen_boxes();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], "ファイルを選択|");
    EXPECT_EQ(seen[2], REFUSED + shown_at("caf[U+00E9].txt"));
    EXPECT_EQ(status(), "ﾌｧｲﾙが壊れているのでは？");
    EXPECT_TRUE(there(ACCENTED));
    EXPECT_EQ(contents(dir.at("cafe.txt")), "plain");

    // A Japanese name chosen the same way is erased.
    boxes.clear();
    boxes.answer(IDYES);
    boxes.choose_file(wide_at(JAPANESE));
    click(ID_ERASE);
    EXPECT_EQ(status(), "    1個のファイルを消去しました。");
    EXPECT_FALSE(there(JAPANESE));
}

}  // namespace
