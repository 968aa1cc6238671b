// The real window side under Windows: the name-conflict box shows the relabelled buttons and
// returns the one clicked; Esc stops; the progress step moves the real bar and sets the counter.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "jobs/naming.h"
#include "jobs/progress.h"
#include "ui/windowside.h"
#include "platform/winside.h"
#include "tests/test_encrypt_support.h"

using namespace enc;

namespace {

// A top-level owner window, as the main window is.
HWND make_owner() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZelkoTestOwner";
    RegisterClassA(&wc);
    return CreateWindowA("ZelkoTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                         200, nullptr, nullptr, wc.hInstance, nullptr);
}

// A visible message box of this process (other test programs may show theirs at the same time).
BOOL CALLBACK find_own_box(HWND w, LPARAM out) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (pid != GetCurrentProcessId() || strcmp(cls, "#32770") != 0 || !IsWindowVisible(w))
        return TRUE;
    *reinterpret_cast<HWND *>(out) = w;
    return FALSE;
}

// Waits for the message box, reads its three button texts, then answers it: with a button click
// (`button` non-zero) or with the Esc key.
struct Watcher {
    std::string yes, no, cancel, caption;
    HWND owner = nullptr;
    std::atomic<bool> found{false};
    std::thread thread;

    void start(int button) {
        thread = std::thread([this, button] {
            HWND box = nullptr;
            for (int i = 0; i < 1000 && !box; i++) {
                EnumWindows(find_own_box, reinterpret_cast<LPARAM>(&box));
                if (!box) Sleep(10);
            }
            if (!box) return;
            Sleep(100);   // let the box finish its start-up
            char text[64];
            GetDlgItemTextA(box, IDYES, text, sizeof text);
            yes = text;
            GetDlgItemTextA(box, IDNO, text, sizeof text);
            no = text;
            GetDlgItemTextA(box, IDCANCEL, text, sizeof text);
            cancel = text;
            GetWindowTextA(box, text, sizeof text);
            caption = text;
            owner = GetWindow(box, GW_OWNER);
            found = true;
            if (button) {
                SendMessageA(GetDlgItem(box, button), BM_CLICK, 0, 0);
            } else {
                HWND focus = GetDlgItem(box, IDYES);
                PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0);
                PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0);
            }
        });
    }
    void join() {
        if (thread.joinable()) thread.join();
    }
};

class ConflictBox : public ::testing::Test {
protected:
    void SetUp() override {
        saved = windowside;
        windowside_install();
        hMainWnd = make_owner();
        ASSERT_NE(hMainWnd, nullptr);
    }
    void TearDown() override {
        DestroyWindow(hMainWnd);
        hMainWnd = nullptr;
        windowside = saved;
    }
    WindowSide saved;
};

TEST_F(ConflictBox, RelabelledButtonsAndAnswers) {
    const struct {
        int click;
        int expect;
    } cases[] = {{IDYES, WS_YES}, {IDNO, WS_NO}, {IDCANCEL, WS_CANCEL}, {0, WS_CANCEL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click);
        Watcher w;
        w.start(c.click);
        int answer = ws_box("同名のファイルが既に存在します。どう処理しますか。", "report.doc.zel",
                            WS_BOX_CONFLICT);
        w.join();
        ASSERT_TRUE(w.found);
        EXPECT_EQ(answer, c.expect);
        EXPECT_EQ(w.yes, "上書き");
        EXPECT_EQ(w.no, "別名保存");
        EXPECT_EQ(w.cancel, "処理中止");
        EXPECT_EQ(w.caption, "report.doc.zel");
        EXPECT_EQ(w.owner, hMainWnd);
        EXPECT_EQ(hook, nullptr) << "the hook outlived its box";
    }
}

// Through the naming step on a real file: "別名保存" gives the numbered name.
TEST_F(ConflictBox, NamingAsksTheRealBox) {
    reset_job();
    TempDir tmp;
    std::string dir = tmp.path();
    ASSERT_TRUE(write_file(dir + "report.doc.zel", {1}));
    char path[PF_MAX_PATH];
    pf_strcpy(path, sizeof path, (dir + "report.doc.zel").c_str());
    Watcher w;
    w.start(IDNO);
    EXPECT_EQ(filenamesyori(path, 1), 2);
    w.join();
    EXPECT_EQ(path, dir + "report.doc(1).zel");
    EXPECT_EQ(w.no, "別名保存");
}

// An ordinary box keeps the system's labels: the hook is gone once the conflict box closes.
TEST_F(ConflictBox, OtherBoxesKeepTheirLabels) {
    Watcher w;
    w.start(IDNO);
    int answer = ws_box("読み込み専用ファイルですが、消去してもよいですか", "x", WS_BOX_YESNO_DEFNO);
    w.join();
    EXPECT_EQ(answer, WS_NO);
    EXPECT_NE(w.yes, "上書き");
    EXPECT_NE(w.no, "別名保存");
}

TEST_F(ConflictBox, ProgressStepMovesTheRealBar) {
    InitCommonControls();
    hProgBar = CreateWindowA(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, hMainWnd,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    hCount = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 30, 80, 20, hMainWnd, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hProgBar, nullptr);
    SendMessageA(hProgBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(hProgBar, PBM_SETSTEP, 1, 0);
    reset_job();
    for (int i = 0; i < 7; i++) nprogresssyori();
    EXPECT_EQ(SendMessageA(hProgBar, PBM_GETPOS, 0, 0), 7);
    char text[32];
    GetWindowTextA(hCount, text, sizeof text);
    EXPECT_STREQ(text, "  7\x81\x93");
    ws_title("暗号化 a.txt");
    GetWindowTextA(hMainWnd, text, sizeof text);
    EXPECT_STREQ(text, "暗号化 a.txt");
    DestroyWindow(hProgBar);
    DestroyWindow(hCount);
    hProgBar = hCount = nullptr;
}

}  // namespace
