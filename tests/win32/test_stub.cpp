// The self-decrypting program end to end under Wine: outputs made by the encryptor and the bundle
// writer with the built stub at their head, run as separate processes and driven through their
// window, restore every file and folder beside themselves; the window's answers to a wrong
// password, an existing file, a damaged container and its own name; no planted library is loaded.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cipher/kagi.h"
#include "cipher/password.h"
#include "cipher/ransuu.h"
#include "jobs/bundle.h"
#include "jobs/encrypt.h"
#include "format/format.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "jobs/stubimage.h"
#include "jobs/decrypt.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "stub/controls.h"
#include "tests/support/fs.h"
#include "tests/support/links.h"
#include "tests/support/scripted_window.h"
#include "tests/win32/version_resource.h"
#include "version.h"

namespace {

const char PASSWORD[] = "correct horse 8";

void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool wait_until(const std::function<bool()> &ready, int ms = 30000) {
    for (int t = 0; t < ms; t += 10) {
        if (ready()) return true;
        wait_ms(10);
    }
    return ready();
}

// A host path of the build as Wine names it: the Linux root is drive Z:.
std::string wine_path(const char *host) {
    std::string p = std::string("Z:") + host;
    for (char &c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string file_bytes(const std::string &path) {
    std::string b;
    if (!read_file(path, &b)) return "<unreadable>";
    return b;
}

std::string stub_image() { return file_bytes(wine_path(ZELKO_STUB_EXE)); }

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Text of a control or window of another process (WM_GETTEXT is carried across processes).
std::string text_of(HWND w) {
    char buf[512] = {};
    DWORD_PTR got = 0;
    if (!w) return "<no window>";
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_BLOCK, 5000,
                        &got);
    return buf;
}

// Every message box of one process is read and answered: button ids from a script in order,
// and OK (or No) when the script is empty.
class BoxWatcher {
public:
    struct Seen {
        std::string caption, text;
    };
    explicit BoxWatcher(DWORD pid) : pid_(pid), thread_([this] { run(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        thread_.join();
    }
    void answer(int button) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back(button);
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    // Boxes answered and closed since the last forget().
    size_t answered() const { return answered_; }
    // Starts a new count of boxes seen; scripted answers stay queued.
    void forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
        answered_ = 0;
    }

private:
    struct Find {
        DWORD pid;
        HWND box;
    };
    static BOOL CALLBACK find_box(HWND w, LPARAM arg) {
        Find *f = reinterpret_cast<Find *>(arg);
        char cls[32] = {};
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        GetClassNameA(w, cls, sizeof cls);
        if (pid != f->pid || strcmp(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
        f->box = w;
        return FALSE;
    }
    void run() {
        std::vector<HWND> handled;
        while (!stop_) {
            Find f{pid_, NULL};
            EnumWindows(find_box, reinterpret_cast<LPARAM>(&f));
            bool known = false;
            for (HWND h : handled) known = known || h == f.box;
            if (f.box && !known) {
                handle(f.box);
                handled.push_back(f.box);
            }
            std::vector<HWND> alive;
            for (HWND h : handled)
                if (IsWindow(h)) alive.push_back(h);
            handled.swap(alive);
            wait_ms(15);
        }
    }
    void handle(HWND box) {
        wait_ms(50);   // let the box finish its initialisation
        Seen s{text_of(box), text_of(GetDlgItem(box, 0xFFFF))};
        int button = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(s);
            if (!answers_.empty()) {
                button = answers_.front();
                answers_.pop_front();
            }
        }
        if (button == 0) button = GetDlgItem(box, IDOK) ? IDOK : IDNO;
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
        wait_until([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000);
        answered_++;
    }

    DWORD pid_;
    std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<Seen> seen_;
    std::atomic<size_t> answered_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One self-decrypting executable started as its own process, with its window found by class
// and title as the user sees it. The process is ended when the object goes.
class StubRun {
public:
    // How a program is started: by its quoted path, unless `line` gives the command line (the
    // program is then named to the system separately) and `cwd` the current folder.
    struct Start {
        bool with_window = true;   // false for a helper program that shows none
        const char *line = nullptr;
        const char *cwd = nullptr;
    };
    explicit StubRun(const std::string &exe) : StubRun(exe, Start()) {}
    StubRun(const std::string &exe, const Start &how) {
        std::string line = how.line ? how.line : "\"" + exe + "\"";
        std::vector<char> cmd(line.begin(), line.end());
        cmd.push_back('\0');
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (!CreateProcessA(how.line ? exe.c_str() : NULL, cmd.data(), NULL, NULL, FALSE, 0, NULL,
                            how.cwd, &si, &pi_))
            return;
        watcher_.reset(new BoxWatcher(pi_.dwProcessId));
        if (!how.with_window) return;
        std::string title = exe.substr(exe.rfind('\\') + 1);
        wait_until([&] {
            wnd_ = find_window(title);
            return wnd_ != NULL && IsWindowVisible(wnd_);
        });
    }
    ~StubRun() {
        if (pi_.hProcess) {
            if (running() && wnd_) close();
            if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(pi_.hProcess, 1);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
        watcher_.reset();
    }
    HWND window() const { return wnd_; }
    HWND item(int id) const { return GetDlgItem(wnd_, id); }
    BoxWatcher &boxes() { return *watcher_; }
    bool running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
    void close() { PostMessageA(wnd_, WM_CLOSE, 0, 0); }
    // Waits for the process to end and returns its exit code (~0u when it did not end).
    DWORD wait_exit() {
        if (WaitForSingleObject(pi_.hProcess, 20000) != WAIT_OBJECT_0) return ~0u;
        DWORD code = ~0u;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

    // Types the password, presses "復号化" and waits until the action is over: `nboxes` boxes
    // answered, the controls usable again, and the counter showing `result` when one is given.
    bool decrypt(const std::string &password, size_t nboxes, const char *result) {
        watcher_->forget();
        SendMessageA(item(ID_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password.c_str()));
        SendMessageA(item(ID_COUNTER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("-"));
        PostMessageA(item(ID_DECRYPT), BM_CLICK, 0, 0);
        return wait_until([&] {
            return watcher_->answered() >= nboxes && IsWindowEnabled(item(ID_PASSWORD)) &&
                   IsWindowEnabled(item(ID_DECRYPT)) && IsWindowEnabled(item(ID_SHOWPASS)) &&
                   (result == nullptr || text_of(item(ID_COUNTER)) == result);
        });
    }

private:
    // The window of class "NORMAL0" with this title, of this process only: tests running beside
    // this one may show windows of the same class and title.
    HWND find_window(const std::string &title) const {
        HWND w = NULL;
        while ((w = FindWindowExA(NULL, w, "NORMAL0", title.c_str())) != NULL) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == pi_.dwProcessId) return w;
        }
        return NULL;
    }

    PROCESS_INFORMATION pi_ = {};
    HWND wnd_ = NULL;
    std::unique_ptr<BoxWatcher> watcher_;
};

// The encryptor's side of a job: default options with the ".exe" output, a fixed seed, the
// password block, and the program file that carries the stub image (made here from the built
// stub, after some bytes standing in for the main program, and its trailer).
class StubTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        std::string image = stub_image();
        ASSERT_GT(image.size(), 1024u);
        std::string carrier = std::string(5000, 'P') + image + le32((uint32_t)image.size()) +
                              std::string(STUBIMAGE_MAGIC, sizeof STUBIMAGE_MAGIC);
        ASSERT_TRUE(write_file(tmp.at("carrier.exe"), carrier));
        options_default();
        extflag = 3;
        pf_strcpy(zelkoexe, PF_MAX_PATH, tmp.at("carrier.exe").c_str());
        seed = 0x0123456789ABCDEFull;
        syori = stopflag = 0;
        stopbutton = passwordflag = openzelflag = 0;
        nprogress = 0xFFFFFFFFu;
        kaisuu = count = 0;
        const char *message = nullptr;
        ASSERT_EQ(passwordcheck(PASSWORD, "", true, &message), 1);
    }

    // Encrypts one file on its own; returns the output's path.
    std::string encrypt_file(const std::string &path) {
        pf_strcpy(filepath, PF_MAX_PATH, path.c_str());
        uint32_t done = syori;
        zelkosyori();
        EXPECT_EQ(syori, done + 1);
        EXPECT_TRUE(win.boxes.empty()) << win.boxes[0].text;
        return path + ".exe";
    }

    // Encrypts the folder `dir` (no trailing '\') and everything in it as one bundle.
    std::string encrypt_bundle(const std::string &dir) {
        archiveflag = 1;
        list_reset();
        pf_strcpy(filepath, PF_MAX_PATH, dir.c_str());
        foldersakusei();
        EXPECT_TRUE(foldersyori());
        pf_strcpy(archivefilepath, PF_MAX_PATH, dir.c_str());
        EXPECT_TRUE(bundle_write());
        EXPECT_TRUE(win.boxes.empty()) << win.boxes[0].text;
        return archivefilepath;
    }

    // Moves the output into a folder of its own, where the stub will restore its entries.
    std::string place(const std::string &exe, const std::string &folder, const std::string &name) {
        std::string dir = tmp.at(folder + "\\");
        EXPECT_TRUE(pf_make_path(dir.c_str()));
        std::string to = dir + name;
        EXPECT_TRUE(MoveFileA(exe.c_str(), to.c_str()));
        return to;
    }

    TempDir tmp;
    ScriptedWindow win;
};

// A source file with known times and attributes, as the stub must restore it.
struct Source {
    std::string rel;   // path below the source folder
    std::string bytes;
    uint32_t attributes;
    PfTimes times;
};

PfTimes times_for(uint32_t k) {
    // 2010-01-01 00:00 UTC is 129,067,776,000,000,000 ticks; a day apart for each file. The
    // access time is not before the write time, so a later read does not move it.
    const uint64_t base = 129067776000000000ull, day = 864000000000ull;
    return PfTimes{base + k * day, base + (k + 2) * day, base + (k + 1) * day};
}

void write_source(const std::string &dir, const Source &s) {
    std::string path = dir + s.rel;
    ASSERT_TRUE(pf_make_path(path.c_str()));
    ASSERT_TRUE(write_file(path, s.bytes));
    ASSERT_TRUE(set_file_times(path, s.times));
    ASSERT_TRUE(pf_set_attributes(path.c_str(), s.attributes));
}

// Times first: reading the bytes could move the access time.
void expect_restored(const std::string &dir, const Source &s) {
    std::string path = dir + s.rel;
    PfTimes t = {};
    ASSERT_TRUE(get_file_times(path, &t)) << path;
    EXPECT_EQ(t.write, s.times.write) << s.rel;
    EXPECT_EQ(t.access, s.times.access) << s.rel;
    // Wine keeps no creation time on Linux file systems and reports every file as archive.
    if (!running_under_wine()) {
        EXPECT_EQ(t.creation, s.times.creation) << s.rel;
    }
    uint32_t a = pf_get_attributes(path.c_str());
    const uint32_t kept = PF_ATTR_READONLY | PF_ATTR_HIDDEN | PF_ATTR_SYSTEM;
    EXPECT_EQ(a & kept, s.attributes & kept) << s.rel;
    if (!running_under_wine()) {
        EXPECT_EQ(a, s.attributes) << s.rel;
    }
    EXPECT_TRUE(file_bytes(path) == s.bytes) << s.rel;
}

// Everything below `dir` (ending in '\'), folders with a trailing '\', sorted.
void list_into(const std::string &dir, const std::string &rel, std::vector<std::string> *out) {
    PfFind s;
    PfFindData d;
    for (bool more = pf_find_first(&s, (dir + rel + "*").c_str(), &d); more;
         more = pf_find_next(&s, &d)) {
        if (!strcmp(d.name, ".") || !strcmp(d.name, "..")) continue;
        bool folder = (d.attributes & PF_ATTR_DIRECTORY) != 0;
        out->push_back(rel + d.name + (folder ? "\\" : ""));
        if (folder) list_into(dir, rel + d.name + "\\", out);
    }
    pf_find_close(&s);
}

std::vector<std::string> listing(const std::string &dir) {
    std::vector<std::string> out;
    list_into(dir, "", &out);
    std::sort(out.begin(), out.end());
    return out;
}

// Compressible text of n bytes.
std::string text_bytes(size_t n, uint32_t seed) {
    std::string s;
    while (s.size() < n) s += "line " + std::to_string(seed++ % 977) + " of the report\r\n";
    return s.substr(0, n);
}

// The container that follows the image, decrypted by the main program's decryptor.
void expect_main_decryptor_restores(const std::string &exe, const std::string &dir,
                                    const std::vector<Source> &sources) {
    std::string bytes = file_bytes(exe), image = stub_image();
    ASSERT_GE(bytes.size(), image.size());
    ASSERT_TRUE(bytes.compare(0, image.size(), image) == 0) << "the head is not the built stub";
    ASSERT_TRUE(pf_make_path(dir.c_str()));
    ASSERT_TRUE(write_file(dir + "payload.zel", bytes.substr(image.size())));
    pf_strcpy(filepath, PF_MAX_PATH, (dir + "payload.zel").c_str());
    pf_strcpy(folder, PF_MAX_PATH, dir.c_str());
    syori = stopflag = 0;
    fukugousyori();
    EXPECT_EQ(stopflag, 0u);
    EXPECT_EQ(syori, sources.size());
    for (const Source &s : sources) expect_restored(dir, s);
}

// The window as the user sees it, saved as <build>/screenshots/<name>.png by ImageMagick's import
// run as a host program on the same display.
void screenshot(HWND w, const std::string &name) {
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string dir = exe;
    dir = dir.substr(0, dir.rfind('\\'));            // ...\tests\win32 or ...\tests
    dir = dir.substr(0, dir.rfind("\\tests") + 1);   // the build folder
    dir += "screenshots\\";
    CreateDirectoryA(dir.c_str(), NULL);
    std::string png = dir + name + ".png";
    DeleteFileA(png.c_str());
    RECT r;
    GetWindowRect(w, &r);
    char geometry[64];
    snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld", r.right - r.left, r.bottom - r.top,
             r.left, r.top);
    typedef char *(CDECL * ToUnix)(LPCWSTR);
    FARPROC f = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    WCHAR wide[MAX_PATH];
    if (!f || !MultiByteToWideChar(CP_ACP, 0, png.c_str(), -1, wide, MAX_PATH)) return;
    char *unix_png = reinterpret_cast<ToUnix>(reinterpret_cast<void *>(f))(wide);
    if (!unix_png) return;
    std::string cmd =
        std::string("/usr/bin/import -window root -crop ") + geometry + " " + unix_png;
    HeapFree(GetProcessHeap(), 0, unix_png);
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // A host program's end is not reported through its handle: wait for its file.
    wait_until([&] { return GetFileAttributesA(png.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
    wait_ms(500);
}

TEST_F(StubTest, RestoresASingleFileStoredOrCompressedBesideItself) {
    struct Case {
        const char *name;
        int compressed;
        size_t size;
        int threads;
    };
    // 4096 * 2 + 32 * 3 + 5 bytes: whole chunks, remaining blocks and a tail; the compressed one
    // spans several 4096-byte output windows. On three threads the body is deflated in pieces of
    // 128 KiB, each with the one before as its dictionary.
    const Case cases[] = {{"stored.txt", 0, 8293, 1},
                          {"packed.txt", 1, 70000, 1},
                          {"pieces.txt", 1, 5 * 131072 + 9, 3},
                          {"empty.txt", 0, 0, 1}};
    uint32_t k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        assyukuflag = c.compressed;
        threadflag = c.threads;
        uint32_t attributes = k == 0 ? PF_ATTR_READONLY : PF_ATTR_ARCHIVE;
        Source s{c.name, text_bytes(c.size, k), attributes, times_for(k)};
        k++;
        write_source(tmp.path(), s);
        std::string exe =
            place(encrypt_file(tmp.at(c.name)), std::string("out-") + c.name, "self.exe");
        std::string dir = exe.substr(0, exe.rfind('\\') + 1);
        {
            StubRun run(exe);
            ASSERT_TRUE(run.window());
            ASSERT_TRUE(run.decrypt(PASSWORD, 0, "完了"));
            EXPECT_TRUE(run.boxes().seen().empty());
            EXPECT_TRUE(run.running()) << "the window stays after a decryption";
            run.close();
            EXPECT_EQ(run.wait_exit(), 0u);
        }
        std::vector<std::string> want = {c.name, "self.exe"};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(listing(dir), want);
        expect_restored(dir, s);
        expect_main_decryptor_restores(exe, tmp.at(std::string("main-") + c.name + "\\"), {s});
    }
}

TEST_F(StubTest, RestoresABundleWithItsFoldersTimesAndAttributes) {
    assyukuflag = 1;
    // The bundle of folder "proj" stores its members as "proj\...". "ソ" is 0x83 0x5C in
    // Shift-JIS: its trail byte is a backslash.
    const std::string jp = "ソース";
    std::vector<Source> sources = {
        {"proj\\a.txt", text_bytes(3000, 1), PF_ATTR_ARCHIVE, times_for(1)},
        {"proj\\sub\\b.bin", random_bytes(9000, 2), PF_ATTR_READONLY, times_for(2)},
        {"proj\\sub\\deep\\c.txt", "", PF_ATTR_SYSTEM | PF_ATTR_ARCHIVE, times_for(3)},
        {"proj\\" + jp + "\\" + jp + ".txt", text_bytes(100, 4), PF_ATTR_HIDDEN, times_for(4)},
    };
    for (const Source &s : sources) write_source(tmp.path(), s);
    ASSERT_TRUE(pf_make_path(tmp.at("proj\\empty\\").c_str()));
    std::string exe = place(encrypt_bundle(tmp.at("proj")), "out", "proj.exe");
    std::string dir = tmp.at("out\\");

    StubRun run(exe);
    ASSERT_TRUE(run.window());
    ASSERT_TRUE(run.decrypt(PASSWORD, 0, "完了"));
    EXPECT_TRUE(run.boxes().seen().empty());
    screenshot(run.window(), "stub");

    std::vector<std::string> want = {"proj.exe", "proj\\", "proj\\a.txt", "proj\\empty\\",
                                     "proj\\sub\\", "proj\\sub\\b.bin", "proj\\sub\\deep\\",
                                     "proj\\sub\\deep\\c.txt", "proj\\" + jp + "\\",
                                     "proj\\" + jp + "\\" + jp + ".txt"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listing(dir), want);
    for (const Source &s : sources) expect_restored(dir, s);
    expect_main_decryptor_restores(exe, tmp.at("main\\"), sources);
}

TEST_F(StubTest, WrongPasswordIsToldAndTheWindowStaysForAnotherTry) {
    Source s{"note.txt", text_bytes(500, 7), PF_ATTR_ARCHIVE, times_for(7)};
    write_source(tmp.path(), s);
    std::string exe = place(encrypt_file(tmp.at("note.txt")), "out", "note.exe");
    std::string dir = tmp.at("out\\");
    StubRun run(exe);
    ASSERT_TRUE(run.window());
    EXPECT_EQ(text_of(run.window()), "note.exe");

    // The password rules come before any decryption: nothing is disabled, nothing written.
    struct Refused {
        std::string password;
        const char *text;
    };
    const Refused refused[] = {
        {"", "パスワードを入力してから処理を行って下さい"},
        {"1234567", "半角8文字以上のパスワードを入力してください"},
        {std::string(65, 'x'), "半角64文字以下のパスワードを入力してください"},
        // 33 double-byte characters: 66 bytes, though a read cut at 65 bytes would keep 64.
        {[] { std::string p; for (int i = 0; i < 33; i++) p += "あ"; return p; }(),
         "半角64文字以下のパスワードを入力してください"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.text);
        ASSERT_TRUE(run.decrypt(r.password, 1, nullptr));
        ASSERT_EQ(run.boxes().seen().size(), 1u);
        EXPECT_EQ(run.boxes().seen()[0].text, r.text);
        EXPECT_EQ(run.boxes().seen()[0].caption, "注意");
    }

    ASSERT_TRUE(run.decrypt("wrong password", 1, "失敗"));
    ASSERT_EQ(run.boxes().seen().size(), 1u);
    EXPECT_EQ(run.boxes().seen()[0].text, "パスワードが違うのでは？");
    EXPECT_EQ(run.boxes().seen()[0].caption, "復号処理失敗");
    EXPECT_TRUE(run.running());
    std::vector<std::string> only_exe = {"note.exe"};
    EXPECT_EQ(listing(dir), only_exe);

    // "確認" makes the box anew in plain text with the same text, and back.
    HWND box = run.item(ID_PASSWORD);
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(PASSWORD));
    PostMessageA(run.item(ID_SHOWPASS), BM_CLICK, 0, 0);
    ASSERT_TRUE(wait_until([&] { return run.item(ID_PASSWORD) != box && run.item(ID_PASSWORD) != NULL; }));
    EXPECT_EQ(GetWindowLongA(run.item(ID_PASSWORD), GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(text_of(run.item(ID_PASSWORD)), PASSWORD);
    box = run.item(ID_PASSWORD);
    PostMessageA(run.item(ID_SHOWPASS), BM_CLICK, 0, 0);
    ASSERT_TRUE(wait_until([&] { return run.item(ID_PASSWORD) != box && run.item(ID_PASSWORD) != NULL; }));
    EXPECT_NE(GetWindowLongA(run.item(ID_PASSWORD), GWL_STYLE) & ES_PASSWORD, 0);

    ASSERT_TRUE(run.decrypt(PASSWORD, 0, "完了"));
    expect_restored(dir, s);
}

TEST_F(StubTest, ExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
    Source a{"proj\\a.txt", text_bytes(5000, 1), PF_ATTR_ARCHIVE, times_for(1)};
    Source b{"proj\\b.txt", text_bytes(700, 2), PF_ATTR_ARCHIVE, times_for(2)};
    write_source(tmp.path(), a);
    write_source(tmp.path(), b);
    std::string exe = place(encrypt_bundle(tmp.at("proj")), "out", "proj.exe");
    std::string dir = tmp.at("out\\");
    std::string old = dir + a.rel;
    ASSERT_TRUE(pf_make_path(old.c_str()));
    ASSERT_TRUE(write_file(old, "the user's own, longer than nothing"));
    ASSERT_TRUE(pf_set_attributes(old.c_str(), PF_ATTR_READONLY));

    StubRun run(exe);
    ASSERT_TRUE(run.window());
    // No: the file stays as it was and the rest of the container is left alone.
    run.boxes().answer(IDNO);
    ASSERT_TRUE(run.decrypt(PASSWORD, 1, nullptr));
    ASSERT_EQ(run.boxes().seen().size(), 1u);
    EXPECT_EQ(run.boxes().seen()[0].text, "読み込み専用ファイルが既に存在します。上書きしますか。");
    EXPECT_EQ(run.boxes().seen()[0].caption, a.rel);
    EXPECT_EQ(file_bytes(old), "the user's own, longer than nothing");
    EXPECT_NE(pf_get_attributes(old.c_str()) & PF_ATTR_READONLY, 0u);
    EXPECT_FALSE(pf_exists((dir + b.rel).c_str()));

    // Yes: replaced, read-only or not.
    run.boxes().answer(IDYES);
    ASSERT_TRUE(run.decrypt(PASSWORD, 1, "完了"));
    expect_restored(dir, a);
    expect_restored(dir, b);
    std::vector<std::string> want = {"proj.exe", "proj\\", "proj\\a.txt", "proj\\b.txt"};
    EXPECT_EQ(listing(dir), want);
}

TEST_F(StubTest, FailureInsideABodyLeavesNoPartialFileAndKeepsTheOldOne) {
    struct Case {
        const char *name;
        int compressed;
        bool cut;   // true: the container is cut short; false: its last block is damaged
    };
    const Case cases[] = {{"packed.bin", 1, false}, {"stored.bin", 0, true}};
    uint32_t k = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        assyukuflag = c.compressed;
        Source s{c.name, random_bytes(100000, k), PF_ATTR_ARCHIVE, times_for(k)};
        k++;
        write_source(tmp.path(), s);
        std::string exe =
            place(encrypt_file(tmp.at(c.name)), std::string("out-") + c.name, "x.exe");
        std::string dir = exe.substr(0, exe.rfind('\\') + 1);
        std::string bytes = file_bytes(exe);
        if (c.cut) bytes.resize(bytes.size() - 5000);
        else bytes[bytes.size() - 7] ^= 0x40;
        ASSERT_TRUE(write_file(exe, bytes));
        ASSERT_TRUE(write_file(dir + c.name, "kept"));

        StubRun run(exe);
        ASSERT_TRUE(run.window());
        run.boxes().answer(IDYES);   // replace the existing file
        ASSERT_TRUE(run.decrypt(PASSWORD, 2, "失敗"));
        ASSERT_EQ(run.boxes().seen().size(), 2u);
        EXPECT_EQ(run.boxes().seen()[0].text, "ファイルが既に存在します。上書きしますか。");
        EXPECT_EQ(run.boxes().seen()[1].text, "復号処理の途中でエラーが発生しました");
        EXPECT_EQ(run.boxes().seen()[1].caption, "復号処理中止");
        std::vector<std::string> want = {c.name, "x.exe"};
        EXPECT_EQ(listing(dir), want) << "a partial file was left";
        EXPECT_EQ(file_bytes(dir + c.name), "kept");
    }
}

TEST_F(StubTest, EmptyContainerEndsDoneAndStrayBytesAfterTheLastEntryToo) {
    Source s{"a.txt", "abc", PF_ATTR_ARCHIVE, times_for(1)};
    write_source(tmp.path(), s);
    std::string full = file_bytes(encrypt_file(tmp.at("a.txt")));
    struct Case {
        const char *folder;
        std::string bytes;
        std::vector<std::string> listing;
    };
    const Case cases[] = {
        {"empty", stub_image(), {"x.exe"}},
        {"stray", full + std::string(17, 'z'), {"a.txt", "x.exe"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        std::string dir = tmp.at(std::string(c.folder) + "\\");
        ASSERT_TRUE(pf_make_path(dir.c_str()));
        ASSERT_TRUE(write_file(dir + "x.exe", c.bytes));
        StubRun run(dir + "x.exe");
        ASSERT_TRUE(run.window());
        ASSERT_TRUE(run.decrypt(PASSWORD, 0, "完了"));
        EXPECT_TRUE(run.boxes().seen().empty());
        EXPECT_EQ(listing(dir), c.listing);
    }
}

TEST_F(StubTest, AnEntryNamedLikeTheProgramItselfIsRefused) {
    ASSERT_TRUE(write_file(tmp.at("same.exe"), "a program of that name"));
    std::string exe = place(encrypt_file(tmp.at("same.exe")), "out", "same.exe");
    std::string before = file_bytes(exe);
    StubRun run(exe);
    ASSERT_TRUE(run.window());
    ASSERT_TRUE(run.decrypt(PASSWORD, 1, nullptr));
    ASSERT_EQ(run.boxes().seen().size(), 1u);
    EXPECT_EQ(run.boxes().seen()[0].text,
              "ファイル名と復号ファイル名が一致しています。ファイル名を変更して下さい。");
    EXPECT_EQ(run.boxes().seen()[0].caption, "復号化できません");
    EXPECT_TRUE(file_bytes(exe) == before);
    std::vector<std::string> only_exe = {"same.exe"};
    EXPECT_EQ(listing(tmp.at("out\\")), only_exe);
}

// A self-decrypting file made by hand: the stub image and one stored file entry with this size in
// its header, this stored name, and `blocks` body blocks of zeros.
void write_crafted(const std::string &exe, uint64_t size, const char *name, uint32_t blocks) {
    std::string image = stub_image();
    PfFile out;
    ASSERT_TRUE(pf_open(&out, exe.c_str(), PF_OPEN_TRUNCATE));
    ASSERT_EQ(pf_write(&out, image.data(), (uint32_t)image.size()), image.size());
    EntryWriter e;
    PfTimes t = times_for(1);
    ASSERT_TRUE(entry_begin(&e, &out));
    ASSERT_TRUE(entry_write_header(&e, &out, size, (uint32_t)strlen(name) + 1, 0, 0));
    ASSERT_TRUE(entry_write_attributes(&e, &out, &t, PF_ATTR_ARCHIVE));
    ASSERT_TRUE(entry_write_name(&e, &out, name));
    unsigned char block[BLOCK];
    for (uint32_t i = 0; i < blocks; i++) {
        memset(block, 0, sizeof block);
        entry_encipher(&e, block, 1);
        ASSERT_EQ(pf_write(&out, block, BLOCK), (uint32_t)BLOCK);
    }
    pf_close(&out);
}

// The reading test allows size_high up to 256 in the stub (the main program stops at 31). An entry
// that claims such a size gets past the test and fails on its missing body instead; one above 256
// is taken for a wrong password.
TEST_F(StubTest, SizeHighUpTo256PassesTheReadingTest) {
    struct Case {
        uint32_t size_high;
        const char *box;
    };
    const Case cases[] = {{256, "復号処理の途中でエラーが発生しました"},
                          {257, "パスワードが違うのでは？"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size_high);
        std::string dir = tmp.at("big" + std::to_string(c.size_high) + "\\");
        ASSERT_TRUE(pf_make_path(dir.c_str()));
        write_crafted(dir + "x.exe", (uint64_t)c.size_high << 32, "big.bin", BLOCKS_PER_CHUNK);
        StubRun run(dir + "x.exe");
        ASSERT_TRUE(run.window());
        ASSERT_TRUE(run.decrypt(PASSWORD, 1, "失敗"));
        ASSERT_EQ(run.boxes().seen().size(), 1u);
        EXPECT_EQ(run.boxes().seen()[0].text, c.box);
        std::vector<std::string> only_exe = {"x.exe"};
        EXPECT_EQ(listing(dir), only_exe) << "a partial file was left";
    }
}

// Nothing is written outside the program's folder, whatever name an entry stores.
TEST_F(StubTest, StoredNameLeavingTheFolderIsRefused) {
    std::string top = tmp.at("top\\"), dir = top + "in\\";
    std::string absolute = top + "abs.txt";
    const char *names[] = {"..\\up.txt", "\\root.txt", absolute.c_str()};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(pf_make_path(dir.c_str()));
        write_crafted(dir + "x.exe", 32, name, 1);
        StubRun run(dir + "x.exe");
        ASSERT_TRUE(run.window());
        ASSERT_TRUE(run.decrypt(PASSWORD, 1, "失敗"));
        ASSERT_EQ(run.boxes().seen().size(), 1u);
        EXPECT_EQ(run.boxes().seen()[0].text, "復号処理の途中でエラーが発生しました");
        std::vector<std::string> want = {"in\\", "in\\x.exe"};
        EXPECT_EQ(listing(top), want);
    }
}

// A link in the program's folder named like a stored folder is never written through: the entry
// fails and nothing lands where the link leads.
TEST_F(StubTest, NothingIsWrittenThroughALinkInTheFolder) {
    std::string top = tmp.at("top\\"), dir = top + "in\\", outside = top + "outside\\";
    ASSERT_TRUE(pf_make_path(dir.c_str()));
    ASSERT_TRUE(pf_make_path(outside.c_str()));
    std::string why;
    ASSERT_TRUE(make_symlink(dir + "linkdir", "../outside", LINK_TO_FOLDER, &why)) << why;
    write_crafted(dir + "x.exe", 32, "linkdir\\pwn.txt", 1);
    StubRun run(dir + "x.exe");
    ASSERT_TRUE(run.window());
    ASSERT_TRUE(run.decrypt(PASSWORD, 1, "失敗"));
    ASSERT_EQ(run.boxes().seen().size(), 1u);
    EXPECT_EQ(run.boxes().seen()[0].text, "復号処理の途中でエラーが発生しました");
    EXPECT_TRUE(listing(outside).empty());
}

// The program's own path is the first word of its command line, taken relative to the current
// folder; a first word that names no file (a program started without its extension) gives way
// to the path the system started.
TEST_F(StubTest, RestoresBesideItselfHoweverItWasStarted) {
    Source s{"a.txt", text_bytes(900, 3), PF_ATTR_ARCHIVE, times_for(3)};
    write_source(tmp.path(), s);
    std::string bytes = file_bytes(encrypt_file(tmp.at("a.txt")));
    struct Case {
        const char *folder, *line;
    };
    const Case cases[] = {{"rel", "\"rel\\x.exe\""}, {"bare", "x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::string dir = tmp.at(std::string(c.folder) + "\\");
        ASSERT_TRUE(pf_make_path(dir.c_str()));
        ASSERT_TRUE(write_file(dir + "x.exe", bytes));
        StubRun::Start how;
        how.line = c.line;
        std::string cwd = strcmp(c.folder, "rel") == 0 ? std::string(tmp.path()) : dir;
        how.cwd = cwd.c_str();
        StubRun run(dir + "x.exe", how);
        ASSERT_TRUE(run.window());
        ASSERT_TRUE(run.decrypt(PASSWORD, 0, "完了"));
        std::vector<std::string> want = {"a.txt", "x.exe"};
        EXPECT_EQ(listing(dir), want);
        expect_restored(dir, s);
    }
}

// Wine prefers its own copy of a system library wherever a program asks for it, while Windows
// takes a library that is not a known DLL from the program's folder first. Asking Wine to prefer
// the file its search finds ("native") for the programs of these names makes it search as
// Windows does. Wine keeps such settings per program name in the prefix's registry.
class SearchLikeWindows {
public:
    SearchLikeWindows(const char *dll, const std::vector<std::string> &programs)
        : programs_(programs) {
        for (const std::string &p : programs_) {
            HKEY k;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, (key(p) + "\\DllOverrides").c_str(), 0, NULL, 0,
                                KEY_SET_VALUE, NULL, &k, NULL) != ERROR_SUCCESS)
                continue;
            RegSetValueExA(k, dll, 0, REG_SZ, reinterpret_cast<const BYTE *>("native,builtin"),
                           sizeof "native,builtin");
            RegCloseKey(k);
        }
    }
    ~SearchLikeWindows() {
        for (const std::string &p : programs_) {
            RegDeleteKeyA(HKEY_CURRENT_USER, (key(p) + "\\DllOverrides").c_str());
            RegDeleteKeyA(HKEY_CURRENT_USER, key(p).c_str());
        }
    }

private:
    static std::string key(const std::string &program) {
        return "Software\\Wine\\AppDefaults\\" + program;
    }
    std::vector<std::string> programs_;
};

// A library planted beside a downloaded self-decrypting file under the name of one the stub uses
// is never loaded. The same library beside a program that imports it the ordinary way is, which
// shows that the check can see a load.
TEST_F(StubTest, LibraryPlantedBesideTheProgramIsNotLoaded) {
    // Names of this process only: the registry settings reach no other test's programs.
    std::string id = std::to_string(GetCurrentProcessId());
    std::string plain_exe = "plain-" + id + ".exe", stub_exe = "stub-" + id + ".exe";
    SearchLikeWindows search("comctl32", {plain_exe, stub_exe});
    std::string fake = file_bytes(wine_path(ZELKO_FAKE_DLL));
    std::string plain = tmp.at("plain\\"), stub = tmp.at("stub\\");
    for (const std::string &dir : {plain, stub}) {
        ASSERT_TRUE(pf_make_path(dir.c_str()));
        ASSERT_TRUE(write_file(dir + "comctl32.dll", fake));
    }
    ASSERT_TRUE(write_file(plain + plain_exe, file_bytes(wine_path(ZELKO_PLAIN_IMPORT_EXE))));
    {
        StubRun::Start helper;
        helper.with_window = false;
        StubRun control(plain + plain_exe, helper);
        EXPECT_EQ(control.wait_exit(), 0u);
    }
    ASSERT_TRUE(pf_exists((plain + "loaded.txt").c_str())) << "the planted library was not loaded "
                                                              "even by a plain import";

    ASSERT_TRUE(write_file(stub + stub_exe, stub_image()));
    StubRun run(stub + stub_exe);
    ASSERT_TRUE(run.window());
    // The progress bar's class came from the system's library, loaded by its full path.
    char cls[64] = {};
    GetClassNameA(run.item(ID_PROGRESS), cls, sizeof cls);
    EXPECT_STREQ(cls, "msctls_progress32");
    ASSERT_TRUE(run.decrypt(PASSWORD, 0, "完了"));
    run.close();
    EXPECT_EQ(run.wait_exit(), 0u);
    EXPECT_FALSE(pf_exists((stub + "loaded.txt").c_str()));
}

// The shipped program under test: the build's Zelko.exe, or the copy that ZELKO_SHIPPED names (a
// host path), as the release check names the one in the zip. `named` tells which.
std::string shipped_exe(bool *named) {
    char host[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA("ZELKO_SHIPPED", host, sizeof host);
    *named = n > 0 && n < sizeof host;
    return wine_path(*named ? host : ZELKO_SHIPPED_EXE);
}

// The shipped program carries exactly the built stub, so what the encryptor copies is what runs.
TEST(StubShipped, ProgramCarriesTheBuiltStub) {
    std::string shipped = wine_path(ZELKO_SHIPPED_EXE);
    if (!pf_exists(shipped.c_str())) GTEST_SKIP() << "Zelko.exe is not built in this build folder";
    uint64_t offset = 0;
    uint32_t length = 0;
    ASSERT_TRUE(stubimage_locate(shipped.c_str(), &offset, &length));
    std::string bytes = file_bytes(shipped);
    EXPECT_TRUE(bytes.substr(offset, length) == stub_image());
}

TEST(StubShipped, StubCarriesTheBuildsVersion) {
    VersionResource v = read_version_resource(wine_path(ZELKO_STUB_EXE));
    EXPECT_BUILD_VERSION(v, "zelkostub.exe");
}

// The program as shipped (stripped, the stub appended) makes a self-decrypting file with the stub
// it carries, and that file restores its content.
TEST_F(StubTest, ShippedProgramMakesAWorkingSelfDecryptingFile) {
    bool named = false;
    std::string shipped = shipped_exe(&named);
    if (!pf_exists(shipped.c_str())) {
        ASSERT_FALSE(named) << shipped << " is missing";
        GTEST_SKIP() << shipped << " is not built";
    }
    printf("the shipped program under test: %s\n", shipped.c_str());
    pf_strcpy(zelkoexe, PF_MAX_PATH, shipped.c_str());
    assyukuflag = 1;
    Source s{"notes.txt", text_bytes(50000, 7), PF_ATTR_ARCHIVE, times_for(3)};
    write_source(tmp.path(), s);
    std::string exe = place(encrypt_file(tmp.at(s.rel)), "shipped", "notes.exe");
    uint64_t offset = 0;
    uint32_t length = 0;
    ASSERT_TRUE(stubimage_locate(shipped.c_str(), &offset, &length));
    EXPECT_TRUE(file_bytes(exe).compare(0, length, file_bytes(shipped).substr(offset, length)) == 0)
        << "the output does not start with the shipped program's stub";
    {
        StubRun run(exe);
        ASSERT_TRUE(run.window());
        ASSERT_TRUE(run.decrypt(PASSWORD, 0, "完了"));
        EXPECT_TRUE(run.boxes().seen().empty());
        run.close();
        EXPECT_EQ(run.wait_exit(), 0u);
    }
    expect_restored(exe.substr(0, exe.rfind('\\') + 1), s);
}

}  // namespace
