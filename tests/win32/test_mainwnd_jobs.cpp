// The job buttons under Wine, end to end through the real workers: the typical road, the
// fingerprint rules, decryption mode from the command line, the result lines, the locked window
// and its stop button, drops and closes during a job, and opening a decrypted file to re-encrypt.
#include "tests/win32/mainwnd_harness.h"

#include "jobs/progress.h"
#include "platform/winside.h"

namespace {

const char PASSWORD[] = "correct horse battery";

class Jobs : public MainWindowTest {
protected:
    // Encrypts `names` (in the test folder) with PASSWORD typed twice, through a drop.
    void encrypt_by_drop(const std::vector<std::string> &names) {
        std::vector<std::string> paths;
        for (const std::string &n : names) paths.push_back(dir.at(n));
        drop(paths);
        type(ID_PASS1, PASSWORD);
        type(ID_PASS2, PASSWORD);
        click(ID_ENCRYPT);
    }

    std::string stored_hash() { return ini_value("system", "hash"); }

    // Big enough that a job is still on its first file when the stop button is first seen.
    void make_big_files(int n) {
        std::string block(1 << 20, 'z');
        for (int i = 0; i < n; i++) {
            std::string bytes;
            for (int k = 0; k < 6; k++) bytes += block;
            ASSERT_TRUE(write_file(dir.at("big" + std::to_string(i) + ".bin"), bytes));
        }
    }

    // Waits on a second thread for the job's stop button, then runs `act` with it.
    Driver during_job(std::function<void(HWND stop)> act) {
        return Driver([act] {
            HWND stop = NULL;
            for (int t = 0; t < 20000 && !stop; t++) {
                stop = hMainWnd ? GetDlgItem(hMainWnd, ID_STOP) : NULL;
                if (!stop) Sleep(1);
            }
            if (stop) act(stop);
        });
    }
};

TEST_F(Jobs, TypicalRoadEncryptsAndDecryptsADroppedFile) {
    std::string original = random_bytes(100000, 7);
    ASSERT_TRUE(write_file(dir.at("report.doc"), original));
    start();
    drop({dir.at("report.doc")});
    type(ID_PASS1, PASSWORD);
    type(ID_PASS2, PASSWORD);
    SetFocus(item(ID_PASS2));
    key(VK_RETURN);
    EXPECT_TRUE(boxes.seen().empty()) << seen_boxes()[0];
    EXPECT_TRUE(exists(dir.at("report.doc.zel")));
    EXPECT_EQ(status(), "    1個のファイルを暗号化しました。");
    std::string h = stored_hash();
    EXPECT_EQ(h.size(), 8u) << h;
    EXPECT_EQ(h.find_first_not_of("0123456789ABCDEF"), std::string::npos) << h;
    // Unlocked again: the label is back, the job's controls are gone, everything usable.
    EXPECT_TRUE(item(ID_LABEL));
    EXPECT_FALSE(item(ID_PROGBAR));
    EXPECT_FALSE(item(ID_PERCENT));
    EXPECT_FALSE(item(ID_STOP));
    for (int id : {ID_PASS1, ID_PASS2, ID_ENCRYPT, ID_DECRYPT, ID_SETTINGS, ID_ERASE, ID_DIGEST,
                   ID_SHOWPASS})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_EQ(font(ID_DECRYPT), hFont_ZELKO);
    EXPECT_EQ(window_text(hMainWnd), "Zelko ver.1.95");
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_PASS2);

    // Back again: the encrypted file alone is decryption mode, one box is enough.
    ASSERT_TRUE(DeleteFileA(dir.at("report.doc").c_str()));
    drop({dir.at("report.doc.zel")});
    EXPECT_EQ(zelfileflag, 1);
    type(ID_PASS1, PASSWORD);
    click(ID_DECRYPT);
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(status(), "    1個のファイルを復号化しました。");
    EXPECT_EQ(contents(dir.at("report.doc")), original);
    EXPECT_EQ(stored_hash(), h);
}

// The progress step lets waiting messages run; a quit among them is left for the main loop.
TEST_F(Jobs, AQuitDuringAProgressStepIsKeptForTheMainLoop) {
    start();
    siyoufuka();
    PostQuitMessage(7);
    ws_progress(1, "  1％");
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    siyouka();
}

TEST_F(Jobs, TheLockedWindowShowsProgressAndOnlyTheStopButton) {
    make_big_files(1);
    start();
    struct Seen {
        bool label = true, bar = false, percent = false;
        std::string stop_text;
        RECT bar_rect{}, stop_rect{};
        std::vector<int> enabled;
    } seen;
    Driver d = during_job([&](HWND stop) {
        seen.label = GetDlgItem(hMainWnd, ID_LABEL) != NULL;
        HWND bar = GetDlgItem(hMainWnd, ID_PROGBAR);
        seen.bar = bar != NULL;
        seen.percent = GetDlgItem(hMainWnd, ID_PERCENT) != NULL;
        GetWindowRect(bar, &seen.bar_rect);
        MapWindowPoints(NULL, hMainWnd, reinterpret_cast<POINT *>(&seen.bar_rect), 2);
        GetWindowRect(stop, &seen.stop_rect);
        MapWindowPoints(NULL, hMainWnd, reinterpret_cast<POINT *>(&seen.stop_rect), 2);
        seen.stop_text = window_text(stop);
        for (int id : {ID_PASS1, ID_PASS2, ID_ENCRYPT, ID_DECRYPT, ID_SETTINGS, ID_ERASE,
                       ID_DIGEST, ID_SHOWPASS})
            if (IsWindowEnabled(GetDlgItem(hMainWnd, id))) seen.enabled.push_back(id);
    });
    encrypt_by_drop({"big0.bin"});
    d.join();
    EXPECT_FALSE(seen.label);
    EXPECT_TRUE(seen.bar);
    EXPECT_TRUE(seen.percent);
    EXPECT_EQ(seen.bar_rect.left, 85);
    EXPECT_EQ(seen.bar_rect.top, 6);
    EXPECT_EQ(seen.bar_rect.right - seen.bar_rect.left, 250);
    EXPECT_EQ(seen.stop_text, "中止");
    EXPECT_EQ(seen.stop_rect.left, 388);
    EXPECT_EQ(seen.stop_rect.top, 0);
    EXPECT_TRUE(seen.enabled.empty());
    EXPECT_EQ(status(), "    1個のファイルを暗号化しました。");
    // Refilled by the meter: 21 bytes holding 68.7 bits of byte entropy, level 4 (below 96).
    EXPECT_EQ(text(ID_LABEL), "ﾊﾟｽﾜｰﾄﾞ強度 中　　■■■■");
}

TEST_F(Jobs, FingerprintRules) {
    for (const char *n : {"a.txt", "b.txt", "c.txt"}) ASSERT_TRUE(write_file(dir.at(n), n));
    start();
    encrypt_by_drop({"a.txt"});
    ASSERT_EQ(status(), "    1個のファイルを暗号化しました。");
    std::string first = stored_hash();

    // Typed once, matching the stored fingerprint: no question.
    drop({dir.at("b.txt")});
    type(ID_PASS1, PASSWORD);
    type(ID_PASS2, "");
    click(ID_ENCRYPT);
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_TRUE(exists(dir.at("b.txt.zel")));

    // Another password: asked first; No leaves everything as it was.
    drop({dir.at("c.txt")});
    type(ID_PASS1, "another password");
    type(ID_PASS2, "another password");
    boxes.answer(IDNO);
    click(ID_ENCRYPT);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{
                                "前回のパスワードと異なっています|このパスワードで続けますか？"}));
    EXPECT_FALSE(exists(dir.at("c.txt.zel")));
    EXPECT_EQ(status(), "c.txt");
    EXPECT_EQ(stored_hash(), first);

    // Yes: the job runs and the new fingerprint is stored.
    boxes.clear();
    boxes.answer(IDYES);
    click(ID_ENCRYPT);
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(exists(dir.at("c.txt.zel")));
    EXPECT_NE(stored_hash(), first);

    // Typed once but not matching: both boxes are asked for, before any warning.
    boxes.clear();
    drop({dir.at("a.txt")});
    type(ID_PASS1, PASSWORD);
    type(ID_PASS2, "");
    click(ID_ENCRYPT);
    EXPECT_EQ(seen_boxes(),
              (std::vector<std::string>{"確認|パスワードは2箇所とも入力してください。"}));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_PASS2);

    // Decrypting with another password than the stored one asks too.
    boxes.clear();
    drop({dir.at("a.txt.zel")});
    boxes.answer(IDNO);
    click(ID_DECRYPT);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{
                                "前回のパスワードと異なっています|このパスワードで続けますか？"}));
    EXPECT_EQ(status(), "a.txt.zel");
}

TEST_F(Jobs, CommandLineOfEncryptedFilesDecryptsOnceThenAsksForAFile) {
    ASSERT_TRUE(write_file(dir.at("one.txt"), "first file"));
    ASSERT_TRUE(write_file(dir.at("two.txt"), "second file"));
    start();
    encrypt_by_drop({"one.txt", "two.txt"});
    ASSERT_EQ(status(), "    2個のファイルを暗号化しました。");
    close_window();
    ASSERT_TRUE(DeleteFileA(dir.at("one.txt").c_str()));
    ASSERT_TRUE(DeleteFileA(dir.at("two.txt").c_str()));

    start("\"" + dir.at("one.txt.zel") + "\" \"" + dir.at("two.txt.zel") + "\"");
    EXPECT_EQ(zelfileflag, 1);
    EXPECT_EQ(status(), "one.txt.zel ・・・    2個のﾌｧｲﾙ");
    type(ID_PASS1, PASSWORD);
    key(VK_RETURN);
    EXPECT_EQ(status(), "    2個のファイルを復号化しました。");
    EXPECT_EQ(contents(dir.at("one.txt")), "first file");
    EXPECT_EQ(contents(dir.at("two.txt")), "second file");
    EXPECT_EQ(dragflag, 1);

    // The command line served one job: the next one asks with the file dialog (cancelled).
    key(VK_RETURN);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{"ファイルを選択|"}));
    EXPECT_EQ(status(), "やり直して下さい。");
}

TEST_F(Jobs, AProcessedDropIsFollowedByTheFileDialog) {
    ASSERT_TRUE(write_file(dir.at("first.txt"), "1"));
    ASSERT_TRUE(write_file(dir.at("chosen.txt"), "2"));
    start();
    encrypt_by_drop({"first.txt"});
    EXPECT_EQ(handle, (HDROP)NULL);   // released once used
    boxes.choose_file(dir.at("chosen.txt"));
    click(ID_ENCRYPT);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{"ファイルを選択|"}));
    EXPECT_TRUE(exists(dir.at("chosen.txt.zel")));
    EXPECT_EQ(status(), "    1個のファイルを暗号化しました。");
}

TEST_F(Jobs, ResultLinesOfFailures) {
    ASSERT_TRUE(write_file(dir.at("ok.txt"), "fine"));
    ASSERT_TRUE(write_file(dir.at("locked.txt"), "held open"));
    start();
    // Nothing selected, dialog cancelled.
    type(ID_PASS1, PASSWORD);
    type(ID_PASS2, PASSWORD);
    click(ID_ENCRYPT);
    EXPECT_EQ(status(), "やり直して下さい。");

    // One of two files cannot be read: one done, one given up, in five columns each.
    HANDLE held = CreateFileA(dir.at("locked.txt").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING,
                              0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    boxes.clear();
    encrypt_by_drop({"ok.txt", "locked.txt"});
    CloseHandle(held);
    EXPECT_EQ(status(), "    1個のファイルの暗号化に成功\n    1個のファイルの暗号化を中止");
    EXPECT_FALSE(exists(dir.at("locked.txt.zel")));

    // A wrong password: nothing decrypted, the long failure line.
    ASSERT_TRUE(DeleteFileA(dir.at("ok.txt").c_str()));
    boxes.clear();
    drop({dir.at("ok.txt.zel")});
    type(ID_PASS1, "not the password");
    boxes.answer(IDYES);   // yes, go on with a password other than last time's
    click(ID_DECRYPT);
    EXPECT_EQ(status(), "ﾊﾟｽﾜｰﾄﾞが違うか,Zelkoのﾌｧｲﾙでないか,ﾌｧｲﾙが壊れているのでは？");
    EXPECT_FALSE(exists(dir.at("ok.txt")));
}

TEST_F(Jobs, EraseAsksFirstAndCountsInFiveColumns) {
    for (const char *n : {"x1", "x2", "x3"}) ASSERT_TRUE(write_file(dir.at(n), "secret"));
    start();
    drop({dir.at("x1"), dir.at("x2"), dir.at("x3")});
    boxes.answer(IDNO);
    click(ID_ERASE);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{
                                "ファイル消去|消去したファイルは復元できなくなります。よろしいですか？"}));
    EXPECT_TRUE(exists(dir.at("x1")));
    EXPECT_EQ(status(), "x1 ・・・    3個のﾌｧｲﾙ");

    boxes.clear();
    boxes.answer(IDYES);
    click(ID_ERASE);   // no password needed
    EXPECT_EQ(status(), "    3個のファイルを消去しました。");
    for (const char *n : {"x1", "x2", "x3"}) EXPECT_FALSE(exists(dir.at(n))) << n;
    EXPECT_EQ(stored_hash(), "<none>");   // erasing stores no fingerprint
}

// The stored bodies are enciphered on worker threads (three, whatever the machine has) while the
// window's thread reads, writes and keeps the window alive: the stop button still stops the job.
TEST_F(Jobs, StopEndsTheJobAfterTheItemInProgress) {
    make_big_files(3);
    settings("threadflag=3\r\n");
    start();
    Driver d = during_job([](HWND stop) { PostMessageA(stop, BM_CLICK, 0, 0); });
    encrypt_by_drop({"big0.bin", "big1.bin", "big2.bin"});
    d.join();
    EXPECT_EQ(stopbutton, 1);
    EXPECT_EQ(status(), "処理を中止しました。");
    for (const char *n : {"big0.bin.zel", "big1.bin.zel", "big2.bin.zel"})
        EXPECT_FALSE(exists(dir.at(n))) << n;
    EXPECT_TRUE(exists(dir.at("big2.bin")));
    EXPECT_TRUE(enabled(ID_ENCRYPT));
}

TEST_F(Jobs, ADropDuringAJobIsReleasedAndIgnored) {
    make_big_files(2);
    ASSERT_TRUE(write_file(dir.at("late.txt"), "dropped while busy"));
    start();
    std::string late = dir.at("late.txt");
    Driver d = during_job([late](HWND) {
        PostMessageA(hMainWnd, WM_DROPFILES, (WPARAM)make_drop({late}), 0);
    });
    encrypt_by_drop({"big0.bin", "big1.bin"});
    d.join();
    EXPECT_EQ(status(), "    2個のファイルを暗号化しました。");
    EXPECT_EQ(handle, (HDROP)NULL);
    // The late drop was not kept: the next job asks for a file (cancelled here).
    click(ID_ENCRYPT);
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{"ファイルを選択|"}));
    EXPECT_FALSE(exists(dir.at("late.txt.zel")));
}

TEST_F(Jobs, ACloseDuringAJobStopsItAndClosesAfterwards) {
    make_big_files(3);
    start();
    Driver d = during_job([](HWND) { PostMessageA(hMainWnd, WM_CLOSE, 0, 0); });
    encrypt_by_drop({"big0.bin", "big1.bin", "big2.bin"});
    d.join();
    pump();
    EXPECT_FALSE(IsWindow(hMainWnd));
    EXPECT_TRUE(quit);
    EXPECT_EQ(ini_value("windowplace", "xposition"), "300");
    EXPECT_FALSE(exists(dir.at("big2.bin.zel")));
    for (const char *n : {"big0.bin", "big1.bin", "big2.bin"}) EXPECT_TRUE(exists(dir.at(n))) << n;
}

// A logoff or shutdown asked while a job writes: the session is asked to wait, the job stops and
// removes its temporary file, and the program quits. Without a job the session may end at once.
TEST_F(Jobs, ASessionEndDuringAJobWaitsUntilItsTemporaryIsRemoved) {
    make_big_files(3);
    start();
    EXPECT_EQ(SendMessageA(hMainWnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    std::string folder = dir.at("");
    auto temporaries = [folder] {
        std::vector<std::string> found;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + "*~zelko-partial-*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return found;
        do found.push_back(fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return found;
    };
    DWORD_PTR answer = 99;
    bool temporary_seen = false;
    Driver d = during_job([&](HWND) {
        temporary_seen = wait_until([&] { return !temporaries().empty(); });
        SendMessageTimeoutA(hMainWnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000,
                            &answer);
    });
    encrypt_by_drop({"big0.bin", "big1.bin", "big2.bin"});
    d.join();
    pump();
    EXPECT_TRUE(temporary_seen);
    EXPECT_EQ(answer, (DWORD_PTR)FALSE);
    EXPECT_FALSE(IsWindow(hMainWnd));
    EXPECT_TRUE(quit);
    EXPECT_TRUE(temporaries().empty()) << temporaries()[0];
    EXPECT_FALSE(exists(dir.at("big2.bin.zel")));
    for (const char *n : {"big0.bin", "big1.bin", "big2.bin"}) EXPECT_TRUE(exists(dir.at(n))) << n;
}

TEST_F(Jobs, OpensTheDecryptedFileAndReencryptsItWithOnePress) {
    ASSERT_TRUE(write_file(dir.at("note.qqq"), "edit me"));
    start();
    encrypt_by_drop({"note.qqq"});
    ASSERT_TRUE(exists(dir.at("note.qqq.zel")));
    ASSERT_TRUE(DeleteFileA(dir.at("note.qqq").c_str()));
    close_window();

    // Quitting after a job is set too: a file opened for editing keeps the program running.
    settings("openflag=1\r\nendflag=1\r\nhash=" + stored_hash() + "\r\n");
    start("\"" + dir.at("note.qqq.zel") + "\"");
    type(ID_PASS1, PASSWORD);
    click(ID_DECRYPT);
    // No program is associated with .qqq here, so opening it fails with a box.
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{"失敗|ファイルを開けません"}));
    EXPECT_EQ(contents(dir.at("note.qqq")), "edit me");
    EXPECT_EQ(status(), "note.qqq");
    EXPECT_EQ(openzelflag, 1);
    EXPECT_EQ(zelfileflag, 0);
    EXPECT_EQ(font(ID_DECRYPT), hFont_zelko);
    ASSERT_TRUE(IsWindow(hMainWnd));

    endflag = 0;   // so that this test process is not ended by the next job
    ASSERT_TRUE(DeleteFileA(dir.at("note.qqq.zel").c_str()));
    ASSERT_TRUE(write_file(dir.at("note.qqq"), "edited"));
    boxes.clear();
    key(VK_RETURN);   // Enter now means encrypt; one box matches the stored fingerprint
    EXPECT_TRUE(boxes.seen().empty());   // no file dialog
    EXPECT_TRUE(exists(dir.at("note.qqq.zel")));
    EXPECT_EQ(status(), "    1個のファイルを暗号化しました。");
    EXPECT_EQ(openzelflag, 0);
}

}  // namespace
