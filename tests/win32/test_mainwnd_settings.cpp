// The settings window under Wine: its place and controls, save, the three ways to cancel, the
// zero-pass warning, the output choices, the association, Send To and topmost switches, help.
#include "tests/win32/mainwnd_harness.h"

namespace {

// The keyboard focus of the GUI thread, taken by a timer inside the settings window's loop (the
// focus is per thread: another thread cannot ask for it).
std::atomic<int> focus_seen;
// Runs as a thread timer on the GUI thread, so it fires from whichever message loop is running
// there, including the settings window's own loop. It returns at once on every tick until the
// settings window exists and is visible, then records the focused control's id and stops its own
// timer through the id it was handed.
void CALLBACK take_focus(HWND, UINT, UINT_PTR id, DWORD) {
    if (!hIniWnd || !IsWindowVisible(hIniWnd)) return;
    focus_seen = GetDlgCtrlID(GetFocus());
    KillTimer(NULL, id);
}

// The open settings window, seen from the driver thread while the GUI thread runs its loop.
struct IniWindow {
    // Filled in by open(); it stays NULL if no matching window turns up.
    HWND w = NULL;

    // Finds the window by its class and caption, waiting for it because it is made on the GUI
    // thread while this runs on the driver thread.
    bool open() { return (w = wait_window("NORMALDLG", "動作設定")) != NULL; }
    HWND at(int id) const { return GetDlgItem(w, id); }
    bool checked(int id) const { return SendMessageA(at(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void click(int id) const { SendMessageA(at(id), BM_CLICK, 0, 0); }
    void set_passes(const char *text) const { SendMessageA(at(ID_INI_PASSCOUNT), WM_SETTEXT, 0, (LPARAM)text); }
    std::string text(int id) const { return window_text(at(id)); }
    // Polls for up to 5000 ms until the handle no longer names a window, so a check after a button
    // press cannot race the window's destruction.
    bool closed() const {
        return wait_until([this] { return !IsWindow(w); }, 5000);
    }
};

class Settings : public MainWindowTest {
protected:
    // Opens the settings window with the settings button and runs `script` on it from a second
    // thread; returns once the window's loop has ended.
    void with_settings(const std::function<void(IniWindow &)> &script) {
        IniWindow ini;
        bool opened = false;
        // Must be started before click(ID_SETTINGS): that click does not return while the settings
        // window is open, so nothing after it could drive the window.
        Driver d([&] {
            opened = ini.open();
            if (opened) script(ini);
            // Whatever the script left open is cancelled, so the test cannot hang.
            if (opened && IsWindow(ini.w)) PostMessageA(ini.w, WM_CLOSE, 0, 0);
        });
        click(ID_SETTINGS);
        d.join();
        EXPECT_TRUE(opened);
        // The settings window's handle is cleared once its loop has ended, whatever way the window
        // was closed.
        EXPECT_EQ(hIniWnd, (HWND)NULL);
        // One test closes the main window while the settings window is open, so the check that it
        // was enabled again only applies if it still exists.
        if (IsWindow(hMainWnd)) {
            EXPECT_TRUE(IsWindowEnabled(hMainWnd));
        }
    }
};

TEST_F(Settings, OpensBesideTheMainWindowWithEveryControl) {
    // Each flag marks one control: asakujyoflag=1 ticks the first box, openflag=1 the
    // open-after-decrypt box, extflag=2 the bmp choice, and randomflag=3 fills the pass count. The
    // main window is placed at (200, 100).
    settings("asakujyoflag=1\r\nrandomflag=3\r\nextflag=2\r\nopenflag=1\r\n"
             "[windowplace]\r\nxposition=200\r\nyposition=100\r\n");
    start();
    struct Control {
        int id;
        const char *text;
        int x, y, w, h;
    };
    const Control controls[] = {
        {ID_INI_ASAKUJYO, "暗号化後に元のファイルを消去", 12, 11, 250, 22},
        {ID_INI_FSAKUJYO, "復号化後に元のファイルを消去", 12, 42, 250, 22},
        {ID_INI_PASSLABEL, "ファイル消去時に乱数を　　　回書き込む", 12, 73, 258, 22},
        {ID_INI_PASSCOUNT, "3", 160, 73, 16, 16},
        {ID_INI_FOLDER, "ファイルを「Zelko」があるフォルダに作る", 12, 104, 258, 22},
        {ID_INI_FILE, "暗号ファイル名をでたらめにつける", 12, 135, 252, 22},
        {ID_INI_OPEN, "復号化後にファイルを関連付けで実行", 12, 166, 258, 22},
        {ID_INI_END, "処理終了後に「Zelko」を終了する", 12, 197, 250, 22},
        {ID_INI_ASSYUKU, "暗号化時に圧縮する", 12, 228, 250, 22},
        {ID_INI_ARCHIVE, "暗号化時にファイルを１つにまとめる", 12, 259, 250, 22},
        {ID_INI_TIMESTAMP, "暗号化ﾌｧｲﾙのFileTimeを元と同じにする", 12, 290, 258, 22},
        {ID_INI_EXTLABEL, "拡張子選択", 12, 322, 80, 19},
        {ID_INI_EXTNOTE, "（exe は、自己復号実行ファイルで出力）", 12, 347, 252, 22},
        {ID_INI_ZEL, "zel", 100, 321, 50, 22},
        {ID_INI_BMP, "bmp", 158, 321, 50, 22},
        {ID_INI_EXE, "exe", 216, 321, 50, 22},
        {ID_INI_KANREN, "拡張子zelを「Zelko」に関連付ける", 12, 373, 252, 22},
        {ID_INI_OKURU, "「送る」メニューに「Zelko」を登録する", 12, 404, 252, 22},
        {ID_INI_ZENMEN, "「Zelko」のウィンドウを最前面に置く", 12, 435, 252, 22},
        {ID_INI_SAVE, "設定保存", 15, 467, 75, 26},
        {ID_INI_CANCEL, "キャンセル", 105, 467, 75, 26},
        {ID_INI_HELP, "ヘルプ", 195, 467, 75, 26},
    };
    RECT wr{};
    HWND owner = NULL;
    int focus = 0;
    bool main_disabled = false;
    std::vector<std::string> wrong;
    std::vector<int> marked, tab_order;
    focus_seen = 0;
    // A zero id with no window asks for a fresh timer id; it ticks every 100 ms until take_focus
    // kills it.
    UINT_PTR timer = SetTimer(NULL, 0, 100, take_focus);
    with_settings([&](IniWindow &ini) {
        // The window has settled once its loop runs (the focus is taken from inside it).
        wait_until([&] { return (focus = focus_seen) != 0; }, 3000);
        GetWindowRect(ini.w, &wr);
        owner = GetWindow(ini.w, GW_OWNER);
        main_disabled = !IsWindowEnabled(hMainWnd);
        for (const Control &c : controls) {
            RECT r;
            GetWindowRect(ini.at(c.id), &r);
            // Converts the control's screen rectangle, read as its two corner points, into the
            // settings window's client coordinates, so it can be compared with the table.
            MapWindowPoints(NULL, ini.w, reinterpret_cast<POINT *>(&r), 2);
            // A control is listed as wrong if any one of text, left, top, width, height or font
            // differs from its row.
            if (ini.text(c.id) != c.text || r.left != c.x || r.top != c.y ||
                r.right - r.left != c.w || r.bottom - r.top != c.h ||
                (HFONT)SendMessageA(ini.at(c.id), WM_GETFONT, 0, 0) != hFont_IniWnd)
                wrong.push_back(std::to_string(c.id));
            if (ini.checked(c.id)) marked.push_back(c.id);
        }
        HWND t = ini.at(ID_INI_HELP);
        // Nineteen steps from Help pass all seventeen tab stops once and then two more, which
        // shows the order wrapping back to the first box.
        for (int i = 0; i < 19; i++) {
            t = GetNextDlgTabItem(ini.w, t, FALSE);
            tab_order.push_back(GetDlgCtrlID(t));
        }
        ini.click(ID_INI_CANCEL);
    });
    // Kills the timer in case it never got to kill itself, for instance if the window was never
    // seen visible.
    KillTimer(NULL, timer);
    // The main window sits at (200, 100), so the settings window lands at 200+90 = 290 and 100-135
    // = -35, which is held at 0.
    EXPECT_EQ(wr.left, 290);   // 90 right of the main window
    EXPECT_EQ(wr.top, 0);      // 135 above it, but not above the screen
    EXPECT_EQ(wr.right - wr.left, 290);
    EXPECT_EQ(wr.bottom - wr.top, 541);
    EXPECT_EQ(owner, hMainWnd);
    EXPECT_TRUE(main_disabled);
    EXPECT_EQ(focus, ID_INI_ASAKUJYO);
    // The streamed message is only evaluated when the check fails, so wrong[0] is read only when
    // the list has an entry.
    EXPECT_TRUE(wrong.empty()) << wrong[0];
    // extflag 2 marks bmp: clicking zel later stores 1 and clicking exe stores 3.
    EXPECT_EQ(marked, (std::vector<int>{ID_INI_ASAKUJYO, ID_INI_OPEN, ID_INI_BMP}));
    // Tab skips the statics and all choices but the marked one (marking a choice makes it a
    // tab stop); after Help it comes round to the first box.
    EXPECT_EQ(tab_order, (std::vector<int>{ID_INI_ASAKUJYO, ID_INI_FSAKUJYO, ID_INI_PASSCOUNT,
                                           ID_INI_FOLDER, ID_INI_FILE, ID_INI_OPEN, ID_INI_END,
                                           ID_INI_ASSYUKU, ID_INI_ARCHIVE, ID_INI_TIMESTAMP,
                                           ID_INI_BMP, ID_INI_KANREN, ID_INI_OKURU, ID_INI_ZENMEN, ID_INI_SAVE,
                                           ID_INI_CANCEL, ID_INI_HELP, ID_INI_ASAKUJYO,
                                           ID_INI_FSAKUJYO}));
}

TEST_F(Settings, LowerEdgeKeepsItsDistance) {
    settings("[windowplace]\r\nxposition=10\r\nyposition=400\r\n");
    start();
    RECT wr{};
    with_settings([&](IniWindow &ini) {
        GetWindowRect(ini.w, &wr);
        ini.click(ID_INI_CANCEL);
    });
    // From a main window at (10, 400): 10+90 = 100 and 400-135 = 265, the same offsets without any
    // clamping.
    EXPECT_EQ(wr.left, 100);
    EXPECT_EQ(wr.top, 265);
}

TEST_F(Settings, SaveWritesWhatTheWindowShows) {
    settings("randomflag=1\r\nextflag=2\r\n");
    start();
    bool closed = false;
    with_settings([&](IniWindow &ini) {
        ini.click(ID_INI_FSAKUJYO);
        ini.click(ID_INI_FILE);
        ini.click(ID_INI_ASSYUKU);
        ini.click(ID_INI_ZEL);
        ini.set_passes("57");   // only the first digit counts
        ini.click(ID_INI_SAVE);
        closed = ini.closed();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(ini_value("system", "fsakujyoflag"), "1");
    EXPECT_EQ(ini_value("system", "fileflag"), "1");
    EXPECT_EQ(ini_value("system", "assyukuflag"), "1");
    // Never set in the seed or by a click, so save writes the current value 0.
    EXPECT_EQ(ini_value("system", "asakujyoflag"), "0");
    // The pass count "57" is stored as 5.
    EXPECT_EQ(ini_value("system", "randomflag"), "5");
    EXPECT_EQ(ini_value("system", "extflag"), "1");
    EXPECT_EQ(fsakujyoflag, 1);
    EXPECT_EQ(randomflag, 5);
    EXPECT_EQ(extflag, 1);
    // No boxes appear, not even the zero-pass warning, since the count is 5.
    EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Settings, CancelEscapeAndCloseBoxUndoEveryChange) {
    settings("asakujyoflag=0\r\nextflag=1\r\nrandomflag=2\r\n");
    start();
    const std::string before = contents(ini_path());
    enum Road { CANCEL, ESCAPE, CLOSE_BOX };
    for (Road road : {CANCEL, ESCAPE, CLOSE_BOX}) {
        bool changed_meanwhile = false, closed = false;
        with_settings([&](IniWindow &ini) {
            ini.click(ID_INI_ASAKUJYO);
            ini.click(ID_INI_EXE);
            ini.set_passes("0");
            // The clicks change the live globals at once (extflag 3 is exe), so each way of
            // cancelling has to put the old values back.
            changed_meanwhile = asakujyoflag == 1 && extflag == 3;
            if (road == CANCEL) ini.click(ID_INI_CANCEL);
            if (road == ESCAPE) {
                HWND first = ini.at(ID_INI_ASAKUJYO);
                // Posted rather than sent, so the key press goes through the settings window's own
                // loop the way typed input would.
                PostMessageA(first, WM_KEYDOWN, VK_ESCAPE, 0);
                // The key-up flags set the previous-state and transition bits, as a real key
                // release has them.
                PostMessageA(first, WM_KEYUP, VK_ESCAPE, 0xC0000000);
            }
            if (road == CLOSE_BOX) PostMessageA(ini.w, WM_CLOSE, 0, 0);
            closed = ini.closed();
        });
        EXPECT_TRUE(changed_meanwhile) << road;
        EXPECT_TRUE(closed) << road;
        EXPECT_EQ(asakujyoflag, 0) << road;
        EXPECT_EQ(extflag, 1) << road;
        EXPECT_EQ(randomflag, 2) << road;
        // The ini file has to match byte for byte, so cancelling writes nothing at all.
        EXPECT_EQ(contents(ini_path()), before) << road;
    }
    EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Settings, ZeroPassesAskFirstAndNoKeepsTheWindowOpen) {
    settings("randomflag=1\r\n");
    start();
    bool open_after_no = false, closed_after_yes = false;
    std::string passes_after_no, stored_after_no;
    int randomflag_after_no = -1;
    HWND settings_window = NULL;
    // Answers are used in order: the click on Save gets No, and the later Enter gets Yes.
    boxes.answer(IDNO);
    boxes.answer(IDYES);
    with_settings([&](IniWindow &ini) {
        settings_window = ini.w;
        ini.set_passes("0");
        ini.click(ID_INI_SAVE);   // answered No
        open_after_no = IsWindow(ini.w) && IsWindowVisible(ini.w);
        passes_after_no = ini.text(ID_INI_PASSCOUNT);
        stored_after_no = ini_value("system", "randomflag");
        randomflag_after_no = randomflag;
        // Enter saves too (answered Yes this time).
        HWND box = ini.at(ID_INI_PASSCOUNT);
        PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(box, WM_KEYUP, VK_RETURN, 0xC0000000);
        closed_after_yes = ini.closed();
    });
    const std::string warning = "確認|乱数の書き込みを0回に設定するとファイルが復元される危険があります\nよろしいですか";
    // Both saves set a count of 0 while the stored value is 1, so each save shows the warning
    // once.
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{warning, warning}));
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].owner, settings_window);   // owned by the settings window
    EXPECT_TRUE(open_after_no);
    EXPECT_EQ(passes_after_no, "0");
    // After No, neither the file nor the global has moved off 1, and the edit box still shows 0.
    EXPECT_EQ(stored_after_no, "1");
    EXPECT_EQ(randomflag_after_no, 1);
    EXPECT_TRUE(closed_after_yes);
    EXPECT_EQ(ini_value("system", "randomflag"), "0");
    EXPECT_EQ(randomflag, 0);
}

TEST_F(Settings, EmptyPassCountSavesZeroWithoutAskingWhenAlreadyZero) {
    settings("randomflag=0\r\n");
    start();
    with_settings([&](IniWindow &ini) {
        // An empty count is saved as 0; the warning is only shown when the stored value is not
        // already 0.
        ini.set_passes("");
        ini.click(ID_INI_SAVE);
    });
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(ini_value("system", "randomflag"), "0");
}

TEST_F(Settings, ChoicesLeaveAnUnknownOutputKindAlone) {
    settings("extflag=7\r\n");
    start();
    bool exe_marked = false;
    with_settings([&](IniWindow &ini) {
        // A value of 7 is shown with exe marked and zel not.
        exe_marked = ini.checked(ID_INI_EXE) && !ini.checked(ID_INI_ZEL);
        ini.click(ID_INI_ZEL);
        ini.click(ID_INI_BMP);
        ini.click(ID_INI_SAVE);
    });
    EXPECT_TRUE(exe_marked);
    // Neither choice that was clicked replaces the unknown value; it is saved back unchanged.
    EXPECT_EQ(extflag, 7);
    EXPECT_EQ(ini_value("system", "extflag"), "7");
}

TEST_F(Settings, AssociationSendToAndTopmostSwitchOnAndOff) {
    // The sandboxed Send To folder is created first so the link has a place to go.
    ASSERT_TRUE(sandbox_mkdir(sandbox.sendto));
    start();
    const std::string link = sandbox.sendto + "\\Zelko.lnk";
    auto associated = [] {
        char value[64] = {};
        LONG size = sizeof value;
        return RegQueryValueA(HKEY_CLASSES_ROOT, ".zel", value, &size) == ERROR_SUCCESS
                   ? std::string(value)
                   : std::string("<none>");
    };
    bool shown_off = false;
    with_settings([&](IniWindow &ini) {
        shown_off = !ini.checked(ID_INI_KANREN) && !ini.checked(ID_INI_OKURU) &&
                    !ini.checked(ID_INI_ZENMEN);
        ini.click(ID_INI_KANREN);
        ini.click(ID_INI_OKURU);
        ini.click(ID_INI_ZENMEN);
        ini.click(ID_INI_SAVE);
    });
    EXPECT_TRUE(shown_off);
    EXPECT_EQ(associated(), "zelkofile");
    EXPECT_TRUE(exists(link));
    // The topmost style is already set on the main window right after save.
    EXPECT_TRUE(GetWindowLongA(hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);   // at once
    EXPECT_EQ(ini_value("system", "zenmenflag"), "1");

    bool shown_on = false;
    with_settings([&](IniWindow &ini) {
        shown_on = ini.checked(ID_INI_KANREN) && ini.checked(ID_INI_OKURU) &&
                   ini.checked(ID_INI_ZENMEN);
        ini.click(ID_INI_KANREN);
        ini.click(ID_INI_OKURU);
        ini.click(ID_INI_ZENMEN);
        ini.click(ID_INI_SAVE);
    });
    EXPECT_TRUE(shown_on);   // read back from the system
    EXPECT_EQ(associated(), "<none>");
    EXPECT_FALSE(exists(link));
    EXPECT_FALSE(GetWindowLongA(hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Switching the association and Send To off clears their flags as well as removing the key and
    // the link.
    EXPECT_EQ(kanrenflag, 0);
    EXPECT_EQ(okuruflag, 0);
}

// There is no help file beside the program here, so the help button fails. The failure box is
// owned by the settings window, which stays open.
TEST_F(Settings, HelpWithoutItsFileSaysSoAndStaysOpen) {
    start();
    bool still_open = false;
    HWND settings_window = NULL;
    with_settings([&](IniWindow &ini) {
        settings_window = ini.w;
        ini.click(ID_INI_HELP);
        still_open = IsWindow(ini.w) != FALSE;
        ini.click(ID_INI_CANCEL);
    });
    EXPECT_EQ(seen_boxes(), (std::vector<std::string>{"失敗|ヘルプを開けません"}));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].owner, settings_window);
    EXPECT_TRUE(still_open);
}

// The close is sent while the settings window is open. The main window survives it and is only
// gone after cancel and a pump of the main loop, which also sets quit.
TEST_F(Settings, ACloseOfTheMainWindowWaitsForTheSettingsWindow) {
    start();
    bool main_alive_meanwhile = false;
    with_settings([&](IniWindow &ini) {
        SendMessageA(hMainWnd, WM_CLOSE, 0, 0);
        main_alive_meanwhile = IsWindow(hMainWnd) && IsWindow(ini.w);
        ini.click(ID_INI_CANCEL);
    });
    pump();
    EXPECT_TRUE(main_alive_meanwhile);
    EXPECT_FALSE(IsWindow(hMainWnd));
    EXPECT_TRUE(quit);
}

// A close that reaches the main window while the settings window is being destroyed is carried
// out by the settings window's loop; the quit message it leads to must still reach the main
// loop. The close is posted from the settings window's destruction itself (a hook on this
// thread), so it always lands in that moment.
HWND close_target;
// Kept in a global so the hook procedure can pass each call on down the chain.
HHOOK destroy_hook;
// For a CBT hook, HCBT_DESTROYWND carries the handle of the window being destroyed in wParam. The
// check on hIniWnd keeps a null handle from matching.
LRESULT CALLBACK close_on_settings_destroy(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == hIniWnd && hIniWnd)
        PostMessageA(close_target, WM_CLOSE, 0, 0);
    return CallNextHookEx(destroy_hook, code, wParam, lParam);
}

TEST_F(Settings, ACloseDuringTheSettingsWindowsShutdownStillQuits) {
    start();
    close_target = hMainWnd;
    // A hook on the current thread only, the GUI thread that destroys the settings window; no
    // module handle is needed for it.
    destroy_hook = SetWindowsHookExA(WH_CBT, close_on_settings_destroy, NULL, GetCurrentThreadId());
    ASSERT_TRUE(destroy_hook);
    with_settings([&](IniWindow &ini) { ini.click(ID_INI_CANCEL); });
    // Removed before pumping, so the main window's own destruction is not watched as well.
    UnhookWindowsHookEx(destroy_hook);
    pump();
    EXPECT_FALSE(IsWindow(hMainWnd));
    EXPECT_TRUE(quit) << "the quit message was lost in the settings window's loop";
}

}  // namespace
