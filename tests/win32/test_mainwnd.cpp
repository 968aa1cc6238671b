// The main window under Wine: start-up and the controls, the command line and drops, dialog keys,
// the password handlers and shutdown.
#include "tests/win32/mainwnd_harness.h"

#include "jobs/progress.h"

namespace {

// ---- start-up and the controls ----------------------------------------------------------------

using MainWindow = MainWindowTest;

// Checks the window straight after start-up. The 472 by 144 size is the outer window rectangle,
// frame included. The style allows minimizing but neither maximizing nor resizing, the window
// accepts dropped files and it is not topmost unless a setting asks for it.
TEST_F(MainWindow, StartsWithEveryControlInPlace) {
    start();
    EXPECT_EQ(window_text(hMainWnd), "Zelko ver.1.95");
    // GetClassNameA cuts the name to the buffer size, so 32 bytes is ample for the expected
    // "NORMAL0".
    char cls[32];
    GetClassNameA(hMainWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "NORMAL0");
    RECT r;
    GetWindowRect(hMainWnd, &r);
    EXPECT_EQ(r.right - r.left, 472);
    EXPECT_EQ(r.bottom - r.top, 144);
    LONG style = GetWindowLongA(hMainWnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongA(hMainWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Each expected control has its id, its text, its rectangle in the main window's client
    // coordinates and the address of the global font handle it must use. The handle is read
    // through the pointer only at the comparison, after start() has run.
    struct Control {
        int id;
        const char *text;
        int x, y, w, h;
        HFONT *font;
    } controls[] = {
        {ID_LABEL, "ﾊﾟｽﾜｰﾄﾞ入力(半角 8～64文字,全角 4～32文字)", 85, 6, 305, 16, &hFont_MainWnd},
        {ID_ENCRYPT, "暗号化", 6, 72, 74, 28, &hFont_ZELKO},
        {ID_DECRYPT, "復号化", 90, 72, 74, 28, &hFont_ZELKO},
        {ID_ERASE, "ﾌｧｲﾙ消去", 388, 74, 73, 24, &hFont_DOUSA},
        {ID_STATUS, "", 172, 72, 210, 28, &hFont_IniWnd},
        {ID_SETTINGS, "動作設定", 388, 0, 73, 24, &hFont_DOUSA},
        {ID_SHOWPASS, "確認", 6, 3, 36, 20, &hFont_MainWnd},
        {ID_DIGEST, "作成", 45, 3, 36, 20, &hFont_MainWnd},
        {ID_PASS1, "", 6, 25, 455, 17, &hFont_MainWnd},
        {ID_PASS2, "", 6, 48, 455, 17, &hFont_MainWnd},
    };
    for (const Control &c : controls) {
        HWND w = item(c.id);
        // ASSERT rather than EXPECT, because the checks below would otherwise run on a null
        // window. Streaming c.id into each check names the control that failed.
        ASSERT_TRUE(w) << c.id;
        EXPECT_EQ(window_text(w), c.text) << c.id;
        GetWindowRect(w, &r);
        // The RECT is reinterpreted as two POINTs so that one call converts both corners from
        // screen coordinates to the main window's client area. That is what the table's x and y
        // are measured against.
        MapWindowPoints(NULL, hMainWnd, reinterpret_cast<POINT *>(&r), 2);
        EXPECT_EQ(r.left, c.x) << c.id;
        EXPECT_EQ(r.top, c.y) << c.id;
        EXPECT_EQ(r.right - r.left, c.w) << c.id;
        EXPECT_EQ(r.bottom - r.top, c.h) << c.id;
        EXPECT_EQ(font(c.id), *c.font) << c.id;
        EXPECT_TRUE(IsWindowEnabled(w)) << c.id;
    }
    // Masked password boxes without horizontal scrolling; focus in the first one.
    EXPECT_EQ(SendMessageA(item(ID_PASS1), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_FALSE(GetWindowLongA(item(ID_PASS1), GWL_STYLE) & ES_AUTOHSCROLL);
    EXPECT_EQ(GetFocus(), item(ID_PASS1));
    // Passwords start masked, so the show-password box starts unchecked.
    EXPECT_EQ(SendMessageA(item(ID_SHOWPASS), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Tab walks the controls in creation order.
    std::vector<int> order;
    // ID_PASS2 is the last tab stop, so eight steps from it wrap once through every tab stop and
    // end back on it. The label and the status control never appear in the order because they are
    // not tab stops.
    HWND w = item(ID_PASS2);
    for (int i = 0; i < 8; i++) {
        w = GetNextDlgTabItem(hMainWnd, w, FALSE);
        order.push_back(GetDlgCtrlID(w));
    }
    EXPECT_EQ(order, (std::vector<int>{ID_ENCRYPT, ID_DECRYPT, ID_ERASE, ID_SETTINGS, ID_SHOWPASS,
                                       ID_DIGEST, ID_PASS1, ID_PASS2}));
}

// kakuninflag=1 unmasks both boxes and checks the show-password box, and zenmenflag=1 makes the
// window topmost. The stored x " 210" is read despite its leading blank, and a negative y is
// raised to 0.
TEST_F(MainWindow, TakesStoredPositionAndShowPasswordSetting) {
    settings("kakuninflag=1\r\nzenmenflag=1\r\n[windowplace]\r\nxposition= 210\r\nyposition=-20\r\n");
    start();
    RECT r;
    GetWindowRect(hMainWnd, &r);
    EXPECT_EQ(r.left, 210);
    EXPECT_EQ(r.top, 0);   // negative: 0
    EXPECT_EQ(SendMessageA(item(ID_PASS1), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(SendMessageA(item(ID_PASS2), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(SendMessageA(item(ID_SHOWPASS), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(GetWindowLongA(hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Without a [windowplace] section, both coordinates fall back to 300.
TEST_F(MainWindow, MissingPositionIs300) {
    start();
    RECT r;
    GetWindowRect(hMainWnd, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 300);
}

// Escape runs the shutdown, which stores the position, frees the brush and the pending lists and
// asks to quit.
TEST_F(MainWindow, EscapeStoresThePositionAndQuits) {
    settings("[windowplace]\r\nxposition=120\r\nyposition=40\r\n");
    start();
    // Moving the window to 77,55 makes the stored values differ from the 120/40 read at start.
    // That shows the current position is what gets written.
    SetWindowPos(hMainWnd, NULL, 77, 55, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    key(VK_ESCAPE);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(IsWindow(hMainWnd));   // Escape quits without destroying the window first
    // Stored with "%4d"; Wine's profile writer drops the leading blanks.
    EXPECT_EQ(ini_value("windowplace", "xposition"), "77");
    EXPECT_EQ(ini_value("windowplace", "yposition"), "55");
    EXPECT_EQ(h3DFaceBrush, (HBRUSH)NULL);
    EXPECT_EQ(memory, nullptr);   // the pending lists are freed
    // The close that follows (here: the test's own clean-up) must not run the shutdown twice.
    quit = false;
    close_window();
    EXPECT_FALSE(quit);
}

// The close box takes the other road: WM_CLOSE destroys the window once pump() has run the queued
// messages. The stored 300/300 is the default position, since the window was never moved.
TEST_F(MainWindow, CloseBoxDestroysAndStoresThePosition) {
    start();
    SendMessageA(hMainWnd, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(hMainWnd));
    EXPECT_TRUE(quit);
    EXPECT_EQ(ini_value("windowplace", "xposition"), "300");
    EXPECT_EQ(ini_value("windowplace", "yposition"), "300");
}

// ---- the command line -------------------------------------------------------------------------

TEST_F(MainWindow, NoArgumentsLeaveTheStatusEmpty) {
    // With no arguments nothing is selected. Encryption mode stays on, with both boxes usable and
    // the decrypt button in its usual font.
    start();
    EXPECT_EQ(status(), "");
    EXPECT_EQ(zelfileflag, 0);
    EXPECT_EQ(font(ID_DECRYPT), hFont_ZELKO);
    EXPECT_TRUE(enabled(ID_PASS2));
    EXPECT_EQ(archivefilepath[0], 0);
}

// A single .zel argument switches to decryption mode. Encrypt and the second box are disabled, so
// the focus goes to the first box.
TEST_F(MainWindow, OneEncryptedFileStartsDecryptionMode) {
    ASSERT_TRUE(write_file(dir.at("f.zel"), "x"));
    start("\"" + dir.at("f.zel") + "\"");
    EXPECT_EQ(zelfileflag, 1);
    EXPECT_EQ(status(), "f.zel");
    EXPECT_FALSE(enabled(ID_ENCRYPT));
    EXPECT_FALSE(enabled(ID_PASS2));
    EXPECT_TRUE(enabled(ID_DECRYPT));
    EXPECT_EQ(font(ID_DECRYPT), hFont_ZELKO);
    EXPECT_EQ(GetFocus(), item(ID_PASS1));
}

// The first path is quoted because it contains a blank, while the second is unquoted. One plain
// file and one .zel count as mixed, so zelfileflag stays 0 and filesuu and zelfilesuu count each
// kind. The status shows the first item's name and the total, right-aligned in five columns: "
// 2".
TEST_F(MainWindow, MixedSelectionShowsTheCount) {
    ASSERT_TRUE(write_file(dir.at("a b.txt"), "x"));
    ASSERT_TRUE(write_file(dir.at("c.zel"), "x"));
    start("\"" + dir.at("a b.txt") + "\" " + dir.at("c.zel"));
    EXPECT_EQ(zelfileflag, 0);
    EXPECT_EQ(status(), "a b.txt ・・・    2個のﾌｧｲﾙ");
    EXPECT_EQ(font(ID_DECRYPT), hFont_zelko);
    EXPECT_TRUE(enabled(ID_ENCRYPT));
    EXPECT_EQ(filesuu, 1u);
    EXPECT_EQ(zelfilesuu, 1u);
    EXPECT_STREQ(archivefilepath, dir.at("a b.txt").c_str());
    EXPECT_STREQ(folder, dir.path());
}

// Twelve is 11 files plus the one inside photos\2010, so files in subfolders are counted too. The
// count is right-aligned in five columns, "   12".
TEST_F(MainWindow, FolderOnTheCommandLineCountsItsFiles) {
    ASSERT_TRUE(sandbox_mkdir(dir.at("photos\\2010")));
    for (int i = 0; i < 11; i++)
        ASSERT_TRUE(write_file(dir.at("photos\\p" + std::to_string(i) + ".jpg"), "x"));
    ASSERT_TRUE(write_file(dir.at("photos\\2010\\a.jpg"), "x"));
    ASSERT_TRUE(sandbox_mkdir(dir.at("empty")));
    start(dir.at("photos"));
    EXPECT_EQ(status(), "photos ・・・   12個のﾌｧｲﾙ");
    // The window is closed before the second start() so that the next command line is read by a
    // fresh window.
    close_window();
    start(dir.at("empty"));
    EXPECT_EQ(status(), "empty");   // an empty folder: just its name
}

// The folder path plus PF_MAX_PATH letters is too long for a path. That whole token is dropped
// instead of being truncated, and the next argument becomes the first and only item.
TEST_F(MainWindow, OverlongTokenIsSkippedNotCut) {
    ASSERT_TRUE(write_file(dir.at("real.txt"), "x"));
    std::string too_long = dir.path() + std::string(PF_MAX_PATH, 'q');
    start("\"" + too_long + "\" \"" + dir.at("real.txt") + "\"");
    EXPECT_EQ(status(), "real.txt");
    EXPECT_STREQ(archivefilepath, dir.at("real.txt").c_str());
    EXPECT_EQ(filesuu, 1u);
}

// ---- drops ------------------------------------------------------------------------------------

TEST_F(MainWindow, DropReplacesTheSelectionAndSwitchesTheMode) {
    // Each drop replaces the whole selection and recomputes the mode from what was dropped.
    ASSERT_TRUE(write_file(dir.at("one.zel"), "x"));
    ASSERT_TRUE(write_file(dir.at("two.zel"), "x"));
    ASSERT_TRUE(write_file(dir.at("plain.txt"), "x"));
    ASSERT_TRUE(write_file(dir.at("other.txt"), "x"));
    start("\"" + dir.at("one.zel") + "\"");
    EXPECT_EQ(zelfileflag, 1);
    EXPECT_EQ(dragflag, 0);

    drop({dir.at("plain.txt"), dir.at("other.txt")});
    EXPECT_EQ(zelfileflag, 0);
    EXPECT_EQ(dragflag, 1);
    EXPECT_EQ(status(), "plain.txt ・・・    2個のﾌｧｲﾙ");
    EXPECT_EQ(filesuu, 2u);
    EXPECT_EQ(zelfilesuu, 0u);
    EXPECT_TRUE(enabled(ID_ENCRYPT));
    EXPECT_TRUE(enabled(ID_PASS2));
    EXPECT_TRUE(enabled(ID_DECRYPT));
    EXPECT_EQ(font(ID_DECRYPT), hFont_zelko);
    // pump() lets the focus change be processed before the drop, so the window knows ID_PASS2 was
    // the last box used.
    SetFocus(item(ID_PASS2));
    pump();
    drop({dir.at("plain.txt")});
    EXPECT_EQ(status(), "plain.txt");   // a single item: just its name
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_PASS2);   // the box that had it last

    // Two .zel files switch back to decryption mode. The second box gets disabled, so the focus
    // lands on the first box even though ID_PASS2 had it.
    drop({dir.at("one.zel"), dir.at("two.zel")});
    EXPECT_EQ(zelfileflag, 1);
    EXPECT_EQ(status(), "one.zel ・・・    2個のﾌｧｲﾙ");
    EXPECT_EQ(filesuu, 0u);
    EXPECT_EQ(zelfilesuu, 2u);
    EXPECT_FALSE(enabled(ID_ENCRYPT));
    EXPECT_FALSE(enabled(ID_PASS2));
    EXPECT_TRUE(enabled(ID_DECRYPT));
    EXPECT_EQ(font(ID_DECRYPT), hFont_ZELKO);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_PASS1);   // decryption mode: the first box
}

// The same HDROP is sent twice. The second message is recognised as the one already taken: the
// status keeps the marker, count keeps its planted 7, and handle still holds h.
TEST_F(MainWindow, TheSameDropIsTakenOnce) {
    ASSERT_TRUE(write_file(dir.at("a.txt"), "x"));
    start();
    HDROP h = make_drop({dir.at("a.txt")});
    SendMessageA(hMainWnd, WM_DROPFILES, (WPARAM)h, 0);
    EXPECT_EQ(status(), "a.txt");
    SetDlgItemTextA(hMainWnd, ID_STATUS, "marker");
    count = 7;
    SendMessageA(hMainWnd, WM_DROPFILES, (WPARAM)h, 0);
    EXPECT_EQ(status(), "marker");
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(handle, h);
}

// The folder path plus 300 letters is longer than a Windows path can be. Only that name is
// refused, and the valid one after it becomes the selection.
TEST_F(MainWindow, DroppedNameTooLongForAPathIsRefused) {
    ASSERT_TRUE(write_file(dir.at("ok.txt"), "x"));
    start();
    drop({dir.path() + std::string(300, 'n') + ".txt", dir.at("ok.txt")});
    EXPECT_EQ(status(), "ok.txt");
    EXPECT_EQ(filesuu, 1u);
}

// ---- dialog keys and the password handlers ------------------------------------------------------

TEST_F(MainWindow, EnterStartsEncryptionOrDecryptionByMode) {
    // In encryption mode, one filled box with no stored fingerprint is not enough. editbox becomes
    // 2 and the focus moves to the second box.
    ASSERT_TRUE(write_file(dir.at("a.txt"), "x"));
    ASSERT_TRUE(write_file(dir.at("b.zel"), "x"));
    start("\"" + dir.at("a.txt") + "\"");
    type(ID_PASS1, "password1");
    key(VK_RETURN);
    // Encrypt: one box and no stored fingerprint asks for both, focus to the other box.
    EXPECT_EQ(seen_boxes(),
              (std::vector<std::string>{"確認|パスワードは2箇所とも入力してください。"}));
    EXPECT_EQ(editbox, 2);
    EXPECT_EQ(GetFocus(), item(ID_PASS2));

    // Dropping the .zel turns on decryption mode, where only the first box is read.
    boxes.clear();
    drop({dir.at("b.zel")});
    type(ID_PASS1, "");
    SetFocus(item(ID_PASS1));
    key(VK_RETURN);   // decrypt reads the first box only: it is empty
    EXPECT_EQ(seen_boxes(),
              (std::vector<std::string>{"確認|パスワードを入力してから処理を行って下さい"}));
}

// Each row is typed into both boxes, then Encrypt is clicked. Row two differs only in its last
// letter, so a mismatch is reported before length. Row three is 7 letters with an empty second
// box, so length is checked before both boxes are asked for. The long row is 70 characters, over
// the 64 limit.
TEST_F(MainWindow, PasswordRulesAreShownInBoxes) {
    start();
    struct Case {
        const char *first, *second, *box;
    } cases[] = {
        {"", "", "パスワードを入力してから処理を行って下さい"},
        {"abcdefgh", "abcdefg", "２つのパスワードが異なっています"},
        {"abcdefg", "", "半角8文字以上のパスワードを入力してください"},
        {"0123456789012345678901234567890123456789012345678901234567890123456789", "",
         "半角64文字以下のパスワードを入力してください"},
    };
    for (const Case &c : cases) {
        boxes.clear();
        type(ID_PASS1, c.first);
        type(ID_PASS2, c.second);
        click(ID_ENCRYPT);
        EXPECT_EQ(seen_boxes(), (std::vector<std::string>{std::string("確認|") + c.box})) << c.box;
    }
    // Every row was refused, so the status never received a result line.
    EXPECT_EQ(status(), "");   // no job ran
}

// The meter shows more squares for more varied text. Eight equal letters get one square, eight
// different ones get two, and 32 different characters get seven. Below eight characters the label
// shows the length hint instead.
TEST_F(MainWindow, StrengthMeterFollowsTheFirstBox) {
    start();
    struct Case {
        const char *typed, *label;
    } cases[] = {
        {"aaaaaaaa", "ﾊﾟｽﾜｰﾄﾞ強度 極弱　■"},
        {"abcdefgh", "ﾊﾟｽﾜｰﾄﾞ強度 弱　　■■"},
        {"0123456789abcdefghijklmnopqrstuv", "ﾊﾟｽﾜｰﾄﾞ強度 強　　■■■■■■■"},
        {"abc", "半角8文字以上のﾊﾟｽﾜｰﾄﾞを入力して下さい"},
    };
    for (const Case &c : cases) {
        type(ID_PASS1, c.typed);
        EXPECT_EQ(text(ID_LABEL), c.label) << c.typed;
    }
    type(ID_PASS2, "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz");   // the second box has no meter
    EXPECT_EQ(text(ID_LABEL), "半角8文字以上のﾊﾟｽﾜｰﾄﾞを入力して下さい");
    EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(MainWindow, CapsLockIsWarnedInBothBoxes) {
    start();
    // Caps Lock is turned on by setting the toggle bit in the thread's keyboard state. The test is
    // skipped when that has no effect.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CAPITAL] |= 1;
    SetKeyboardState(keys);
    if (!(GetKeyState(VK_CAPITAL) & 1)) GTEST_SKIP() << "the keyboard state cannot be set here";
    type(ID_PASS1, "abc");
    type(ID_PASS2, "abc");
    // Caps Lock is turned off again so that later tests type normally. The two warnings differ
    // only by the "。" ending the first box's title.
    keys[VK_CAPITAL] &= ~1;
    SetKeyboardState(keys);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{
                                "Caps Lockキーがオンになっています。|解除して下さい。",
                                "Caps Lockキーがオンになっています|解除して下さい。"}));
}

// Showing and hiding the passwords swaps the password character in both boxes without touching
// their texts.
TEST_F(MainWindow, ShowPasswordTogglesBothBoxesAndKeepsTheirTexts) {
    start();
    type(ID_PASS1, "secret-one");
    type(ID_PASS2, "secret-two");
    SetFocus(item(ID_PASS2));
    click(ID_SHOWPASS);
    EXPECT_EQ(kakuninflag, 1);
    EXPECT_EQ(SendMessageA(item(ID_PASS1), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(SendMessageA(item(ID_PASS2), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(GetFocus(), item(ID_PASS2));   // back to the box that had it
    click(ID_SHOWPASS);
    EXPECT_EQ(kakuninflag, 0);
    EXPECT_EQ(SendMessageA(item(ID_PASS1), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(SendMessageA(item(ID_PASS2), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(text(ID_PASS1), "secret-one");
    EXPECT_EQ(text(ID_PASS2), "secret-two");
    EXPECT_EQ(ini_value("system", "kakuninflag"), "<none>");   // never written
}

// With nothing selected there is no item to make the password from, so only a warning box appears.
TEST_F(MainWindow, DigestButtonMakesThePasswordFromTheFirstItem) {
    start();
    click(ID_DIGEST);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{"注意|ファイルが選択されていません"}));

    // The key-file password of a file holding "abc" (SHA-256 of FIPS 180-2, words byte-swapped,
    // Base64 without its padding).
    ASSERT_TRUE(write_file(dir.at("key.bin"), "abc"));
    boxes.clear();
    drop({dir.at("key.bin")});
    click(ID_DIGEST);
    EXPECT_TRUE(boxes.seen().empty());
    // The 43 characters come from 32 digest bytes. Base64 turns them into 44 characters, the last
    // being a single '=' of padding, which is dropped.
    EXPECT_EQ(text(ID_PASS1), "vxZ4uurPAY/eQEFBIyKuXaNhA7CceheWYf8QtK0VAPI");
    EXPECT_EQ(text(ID_PASS2), "vxZ4uurPAY/eQEFBIyKuXaNhA7CceheWYf8QtK0VAPI");
    std::string meter = "ﾊﾟｽﾜｰﾄﾞ強度 ";   // the meter ran on the new text
    // Only the prefix is compared, showing that the meter ran without fixing its level.
    EXPECT_EQ(text(ID_LABEL).substr(0, meter.size()), meter);

    // A selected item that cannot be read: the boxes stay as they are.
    close_window();
    start("\"" + dir.at("missing.bin") + "\"");
    type(ID_PASS1, "unchanged");
    boxes.clear();
    click(ID_DIGEST);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{"失敗|エラーが発生しました"}));
    EXPECT_EQ(text(ID_PASS1), "unchanged");
}

}  // namespace
