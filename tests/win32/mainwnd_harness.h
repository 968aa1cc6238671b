// Drives the real main window in-process under Wine: a private program folder with its own
// zelko.ini, private registry roots, a watcher thread that answers message boxes and the file
// dialog, a driver thread for modal windows, real drops, and screenshots of the display.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "ui/windowside.h"
#include "settings/options.h"
#include "tests/settings_sandbox.h"
#include "tests/support/fs.h"
#include "ui/ui.h"

inline std::string window_text(HWND w) {
    char buf[1024] = {};
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

inline std::string item_text(HWND parent, int id) { return window_text(GetDlgItem(parent, id)); }

// Text in code page `cp` (the ANSI code page, or CP_UTF8 for names it cannot hold) as UTF-16.
inline std::wstring widen(const std::string &s, UINT cp = CP_ACP) {
    int n = MultiByteToWideChar(cp, 0, s.c_str(), -1, NULL, 0);
    std::wstring w(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(cp, 0, s.c_str(), -1, &w[0], (int)w.size());
    w.resize(wcslen(w.c_str()));
    return w;
}

inline void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls `ready` from a non-GUI thread for up to `ms` milliseconds.
inline bool wait_until(const std::function<bool()> &ready, int ms = 20000) {
    for (int t = 0; t < ms; t += 10) {
        if (ready()) return true;
        wait_ms(10);
    }
    return ready();
}

// Every message box ("#32770") of this process that appears is read and answered from a script:
// a button id per box in order, or a file name for the open-file dialog. Without a script entry a
// box gets OK, else No, else Cancel, and a file dialog is cancelled.
class BoxWatcher {
public:
    struct Seen {
        std::string caption, text;
        HWND owner;
    };

    BoxWatcher() : thread_([this] { run(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        thread_.join();
    }

    void answer(int button) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back({button, L""});
    }
    void choose_file(const std::string &path) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back({IDOK, widen(path)});
    }
    void choose_file(const std::wstring &path) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back({IDOK, path});
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
        answers_.clear();
    }
    size_t unanswered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return answers_.size();
    }

private:
    struct Answer {
        int button;
        std::wstring file;
    };

    static BOOL CALLBACK find_box(HWND w, LPARAM out) {
        char cls[32] = {};
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        GetClassNameA(w, cls, sizeof cls);
        if (pid != GetCurrentProcessId() || strcmp(cls, "#32770") || !IsWindowVisible(w) ||
            !IsWindowEnabled(w))
            return TRUE;
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }

    void run() {
        std::vector<HWND> handled;
        while (!stop_) {
            HWND box = NULL;
            EnumWindows(find_box, reinterpret_cast<LPARAM>(&box));
            bool known = false;
            for (HWND h : handled) known = known || h == box;
            if (box && !known) {
                handle(box);
                handled.push_back(box);
            }
            // Forget boxes that are gone: a new box may get an old handle.
            std::vector<HWND> alive;
            for (HWND h : handled)
                if (IsWindow(h)) alive.push_back(h);
            handled.swap(alive);
            wait_ms(15);
        }
    }

    void handle(HWND box) {
        wait_ms(50);   // let the box finish its initialisation
        Seen s{window_text(box), "", GetWindow(box, GW_OWNER)};
        bool file_dialog = s.caption == "ファイルを選択";
        if (!file_dialog) s.text = item_text(box, 0xFFFF);   // a message box's text
        Answer a{0, L""};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(s);
            if (!answers_.empty()) {
                a = answers_.front();
                answers_.pop_front();
            }
        }
        if (file_dialog) {
            if (!a.file.empty()) {
                // The file name box is edt1 or cmb13 depending on the dialog's style.
                SetDlgItemTextW(box, 1152, a.file.c_str());
                SetDlgItemTextW(box, 1148, a.file.c_str());
                press(box, IDOK);
            } else {
                press(box, IDCANCEL);
            }
            return;
        }
        if (a.button == 0)
            a.button = GetDlgItem(box, IDOK) ? IDOK : GetDlgItem(box, IDNO) ? IDNO : IDCANCEL;
        press(box, a.button);
    }

    static void press(HWND box, int id) {
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(box, id));
    }

    std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<Seen> seen_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs `script` on a second thread while the GUI thread is held in a modal loop (the settings
// window, a job); join() waits for it.
class Driver {
public:
    explicit Driver(std::function<void()> script) : thread_(std::move(script)) {}
    ~Driver() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

// A top-level window of this process with this class and title, waited for.
inline HWND wait_window(const char *cls, const char *title, int ms = 20000) {
    HWND w = NULL;
    wait_until([&] { return (w = FindWindowA(cls, title)) != NULL && IsWindowVisible(w); }, ms);
    return w;
}

// A real drop with wide names, as the shell makes it.
inline HDROP make_drop_wide(const std::vector<std::wstring> &paths) {
    size_t size = sizeof(DROPFILES) + sizeof(WCHAR);
    for (const std::wstring &p : paths) size += (p.size() + 1) * sizeof(WCHAR);
    HGLOBAL h = GlobalAlloc(GHND, size);
    auto *df = static_cast<DROPFILES *>(GlobalLock(h));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    WCHAR *out = reinterpret_cast<WCHAR *>(df + 1);
    for (const std::wstring &p : paths) {
        memcpy(out, p.c_str(), (p.size() + 1) * sizeof(WCHAR));
        out += p.size() + 1;
    }
    *out = 0;
    GlobalUnlock(h);
    return static_cast<HDROP>(h);
}

// A real drop: the shell's DROPFILES block in moveable global memory (ANSI names).
inline HDROP make_drop(const std::vector<std::string> &paths) {
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string &p : paths) size += p.size() + 1;
    HGLOBAL h = GlobalAlloc(GHND, size);
    auto *df = static_cast<DROPFILES *>(GlobalLock(h));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = FALSE;
    char *out = reinterpret_cast<char *>(df + 1);
    for (const std::string &p : paths) {
        memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    *out = 0;
    GlobalUnlock(h);
    return static_cast<HDROP>(h);
}

// The host (Linux) name of a Windows path under Wine, for host commands.
inline std::string unix_path(const std::string &path) {
    typedef char *(CDECL * ToUnix)(LPCWSTR);
    FARPROC f = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    ToUnix to_unix;
    memcpy(&to_unix, &f, sizeof f);
    WCHAR wide[MAX_PATH];
    if (!to_unix || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) return "";
    char *u = to_unix(wide);
    std::string result = u ? u : "";
    if (u) HeapFree(GetProcessHeap(), 0, u);
    return result;
}

// The build folder (the parent of the tests' folder), ending in '\'.
inline std::string build_dir() {
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string p = exe;
    p = p.substr(0, p.rfind('\\'));   // ...\tests
    return p.substr(0, p.rfind('\\') + 1);
}

// Saves the screen area of `w` as build/<dir>/screenshots/<name>.png with ImageMagick's import,
// run as a host program on the same X display. Returns the PNG's Windows path.
inline std::string screenshot(HWND w, const std::string &name) {
    std::string dir = build_dir() + "screenshots\\";
    CreateDirectoryA(dir.c_str(), NULL);
    std::string png = dir + name + ".png";
    DeleteFileA(png.c_str());
    RedrawWindow(w, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    RECT r;
    GetWindowRect(w, &r);
    char geometry[64];
    snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld", r.right - r.left, r.bottom - r.top,
             r.left, r.top);
    std::string cmd = "/usr/bin/import -window root -crop " + std::string(geometry) + " " +
                      unix_path(png);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    if (CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // A host program's end is not reported through the handle: wait for its file.
    for (int t = 0; t < 200 && GetFileAttributesA(png.c_str()) == INVALID_FILE_ATTRIBUTES; t++)
        Sleep(50);
    Sleep(300);
    return png;
}

// The main window on a private program folder: zelko.ini beside a (never run) Zelko.exe, the
// data files in the same temporary folder, the association and Send To in private roots.
class MainWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    SettingsSandbox sandbox;
    BoxWatcher boxes;
    std::string cmdline;
    std::wstring wide_cmdline;   // what the window reads: kept while it runs
    bool quit = false;   // the quit message came through the pump

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(sandbox.open());
        settings("");
    }

    void TearDown() override {
        close_window();
        sandbox.close();
    }

    std::string ini_path() const { return dir.at("zelko.ini"); }
    std::string prog() const { return dir.at("Zelko.exe"); }

    // The settings file's [system] section (lines "key=value\r\n").
    void settings(const std::string &lines) {
        ASSERT_TRUE(write_file(ini_path(), "[system]\r\n" + lines));
    }
    std::string ini_value(const char *section, const char *key) {
        char buf[64] = {};
        GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, ini_path().c_str());
        return buf;
    }

    // Starts the window with the program path and these arguments as its command line.
    void start(const std::string &args = "") {
        cmdline = "\"" + prog() + "\"" + (args.empty() ? "" : " " + args);
        start_wide(widen(cmdline));
    }
    // The same with a whole wide command line, for names the ANSI code page cannot hold.
    void start_wide(const std::wstring &line) {
        wide_cmdline = line;
        ASSERT_TRUE(initial_from(prog().c_str(), wide_cmdline.c_str()) != NULL);
        pump();
    }

    // The main loop's way of handling what is queued: dialog keys first.
    void pump() {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                continue;
            }
            if (IsWindow(hMainWnd) && IsDialogMessageA(hMainWnd, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    void close_window() {
        if (hMainWnd && IsWindow(hMainWnd)) DestroyWindow(hMainWnd);
        pump();
        hMainWnd = NULL;
    }

    HWND item(int id) { return GetDlgItem(hMainWnd, id); }
    std::string text(int id) { return item_text(hMainWnd, id); }
    std::string status() { return text(ID_STATUS); }
    bool enabled(int id) { return IsWindowEnabled(item(id)) != FALSE; }
    HFONT font(int id) { return (HFONT)SendMessageA(item(id), WM_GETFONT, 0, 0); }

    void type(int id, const std::string &s) {
        SendMessageA(item(id), WM_SETTEXT, 0, (LPARAM)s.c_str());
        pump();
    }
    void click(int id) {
        SendMessageA(item(id), BM_CLICK, 0, 0);
        pump();
    }
    // A key as the keyboard delivers it to the focused control, through the main loop.
    void key(UINT vk) {
        HWND focus = GetFocus();
        PostMessageA(focus ? focus : hMainWnd, WM_KEYDOWN, vk, 0);
        PostMessageA(focus ? focus : hMainWnd, WM_KEYUP, vk, 0xC0000000);
        pump();
    }
    void drop(const std::vector<std::string> &paths) {
        SendMessageA(hMainWnd, WM_DROPFILES, (WPARAM)make_drop(paths), 0);
        pump();
    }
    void drop_wide(const std::vector<std::wstring> &paths) {
        SendMessageA(hMainWnd, WM_DROPFILES, (WPARAM)make_drop_wide(paths), 0);
        pump();
    }

    // Every box seen so far as "caption|text" lines.
    std::vector<std::string> seen_boxes() {
        std::vector<std::string> out;
        for (const BoxWatcher::Seen &s : boxes.seen()) out.push_back(s.caption + "|" + s.text);
        return out;
    }

    bool exists(const std::string &path) {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::string contents(const std::string &path) {
        std::string bytes;
        return read_file(path, &bytes) ? bytes : "<missing>";
    }
};
