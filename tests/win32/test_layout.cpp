// The windows' layout as drawn under Wine with the fonts a Japanese Windows has: every text fits
// its control and no control covers another's text, at 96 DPI and at 144 DPI, where everything
// is half as large again. The 144 DPI runs are a second start of this test program with Wine's
// LogPixels set to 144 (the system DPI is read when a program starts).
#include "tests/win32/mainwnd_harness.h"

#include <stdlib.h>

#include "platform/win32/font_win32.h"

namespace {

const char CHILD_MARK[] = "ZELKO_LAYOUT_144DPI";   // set in the second start's environment

bool in_144dpi_child() { return GetEnvironmentVariableA(CHILD_MARK, NULL, 0) > 0; }

// A control's rectangle in its parent's client coordinates.
RECT rect_in_parent(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(NULL, GetParent(w), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

bool intersect(const RECT &a, const RECT &b) {
    RECT out;
    return IntersectRect(&out, &a, &b) != FALSE;
}

std::string describe(HWND w) {
    RECT r = rect_in_parent(w);
    char buf[160];
    snprintf(buf, sizeof buf, "control %d \"%s\" at (%ld,%ld)-(%ld,%ld)", GetDlgCtrlID(w),
             window_text(w).c_str(), r.left, r.top, r.right, r.bottom);
    return buf;
}

// The places where a control draws its text, measured with its own font. A static's text is
// split at full-width blanks, which leave room for another control (the settings window's
// pass-count box sits in its label's blanks); a check box's text follows its box; a push
// button's text is centred.
std::vector<RECT> text_spans(HWND w) {
    std::vector<RECT> spans;
    std::string text = window_text(w);
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    LONG style = GetWindowLongA(w, GWL_STYLE);
    if (text.empty() || !_stricmp(cls, "Edit")) return spans;
    RECT r = rect_in_parent(w);
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(w, WM_GETFONT, 0, 0));
    auto width = [&](const std::string &s) {
        SIZE z = {};
        GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &z);
        return z;
    };
    SIZE whole = width(text);
    int kind = style & BS_TYPEMASK;
    bool button = !_stricmp(cls, "Button");
    bool check = button && !(style & BS_PUSHLIKE) &&
                 (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON ||
                  kind == BS_RADIOBUTTON);
    if (!button) {
        const std::string blank = "\x81\x40";   // the full-width blank in Shift-JIS
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find(blank, at);
            if (end == std::string::npos) end = text.size();
            if (end > at) {
                LONG left = r.left + width(text.substr(0, at)).cx;
                LONG right = r.left + width(text.substr(0, end)).cx;
                if (style & SS_RIGHT) {
                    left += (r.right - r.left) - whole.cx;
                    right += (r.right - r.left) - whole.cx;
                }
                spans.push_back({left, r.top, right, r.top + whole.cy});
            }
            at = end + blank.size();
        }
    } else {
        LONG mid = (r.top + r.bottom) / 2;
        LONG left = check ? r.left + GetSystemMetrics(SM_CXMENUCHECK) + dpi_scaled(3)
                          : (r.left + r.right - whole.cx) / 2;
        spans.push_back({left, mid - whole.cy / 2, left + whole.cx, mid - whole.cy / 2 + whole.cy});
    }
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return spans;
}

BOOL CALLBACK collect_child(HWND w, LPARAM out) {
    if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND> *>(out)->push_back(w);
    return TRUE;
}

// Every text inside its own control and clear of every other control.
void expect_texts_clear(HWND parent) {
    std::vector<HWND> controls;
    EnumChildWindows(parent, collect_child, reinterpret_cast<LPARAM>(&controls));
    ASSERT_FALSE(controls.empty());
    for (HWND w : controls) {
        RECT own = rect_in_parent(w);
        for (const RECT &t : text_spans(w)) {
            EXPECT_LE(t.right, own.right) << describe(w) << ": the text is cut off";
            for (HWND other : controls) {
                if (other == w) continue;
                EXPECT_FALSE(intersect(t, rect_in_parent(other)))
                    << describe(other) << " covers the text of " << describe(w);
            }
        }
    }
}

// Controls at the places laid out for 96 DPI, scaled to `dpi`.
struct Placed {
    int id, x, y, w, h;
};
void expect_placed(HWND parent, const std::vector<Placed> &table, int dpi) {
    for (const Placed &p : table) {
        HWND w = GetDlgItem(parent, p.id);
        ASSERT_TRUE(w) << p.id;
        RECT r = rect_in_parent(w);
        EXPECT_EQ(r.left, MulDiv(p.x, dpi, 96)) << describe(w);
        EXPECT_EQ(r.top, MulDiv(p.y, dpi, 96)) << describe(w);
        EXPECT_EQ(r.right - r.left, MulDiv(p.w, dpi, 96)) << describe(w);
        EXPECT_EQ(r.bottom - r.top, MulDiv(p.h, dpi, 96)) << describe(w);
    }
}

const std::vector<Placed> MAIN_PLACES = {
    {ID_LABEL, 85, 6, 305, 16},   {ID_ENCRYPT, 6, 72, 74, 28}, {ID_DECRYPT, 90, 72, 74, 28},
    {ID_ERASE, 388, 74, 73, 24},  {ID_STATUS, 172, 72, 210, 28}, {ID_SETTINGS, 388, 0, 73, 24},
    {ID_SHOWPASS, 6, 3, 36, 20},  {ID_DIGEST, 45, 3, 36, 20},   {ID_PASS1, 6, 25, 455, 17},
    {ID_PASS2, 6, 48, 455, 17},
};
const std::vector<Placed> SETTINGS_PLACES = {
    {ID_INI_ASAKUJYO, 12, 11, 250, 22}, {ID_INI_PASSLABEL, 12, 73, 258, 22},
    {ID_INI_PASSCOUNT, 160, 73, 16, 16}, {ID_INI_TIMESTAMP, 12, 290, 258, 22},
    {ID_INI_EXTLABEL, 12, 322, 80, 19},  {ID_INI_EXE, 216, 321, 50, 22},
    {ID_INI_SAVE, 15, 467, 75, 26},      {ID_INI_HELP, 195, 467, 75, 26},
};
const std::vector<Placed> STUB_PLACES = {
    {1003, 52, 6, 328, 16}, {1006, 6, 3, 40, 20},    {1002, 6, 25, 455, 17},
    {1001, 16, 50, 74, 28}, {1004, 106, 56, 300, 14}, {1005, 416, 56, 40, 19},
};

int screen_dpi() {
    HDC dc = GetDC(NULL);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(NULL, dc);
    return dpi;
}

class Layout : public MainWindowTest {
protected:
    int dpi = 96;

    void SetUp() override {
        if (!in_144dpi_child()) {
            dpi = screen_dpi();
            ASSERT_EQ(dpi, 96) << "the ordinary test run is meant to run at 96 DPI";
        } else {
            // Drawn at the screen's DPI, as the programs' manifests ask for.
            typedef BOOL(WINAPI * SetAware)();
            FARPROC f = GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware");
            ASSERT_TRUE(f);
            reinterpret_cast<SetAware>(reinterpret_cast<void *>(f))();
            dpi = screen_dpi();
            ASSERT_EQ(dpi, 144);
        }
        MainWindowTest::SetUp();
    }
    std::string shot_name(const char *name) {
        return std::string(name) + (dpi == 96 ? "" : "-144dpi");
    }

    // The main window, then the settings window opened from it.
    void check_main_and_settings() {
        start();
        RECT r;
        GetWindowRect(hMainWnd, &r);
        EXPECT_EQ(r.right - r.left, MulDiv(472, dpi, 96));
        EXPECT_EQ(r.bottom - r.top, MulDiv(144, dpi, 96));
        expect_placed(hMainWnd, MAIN_PLACES, dpi);
        LOGFONTA lf = {};
        GetObjectA(hFont_MainWnd, sizeof lf, &lf);
        EXPECT_EQ(abs(lf.lfHeight), MulDiv(14, dpi, 96));
        expect_texts_clear(hMainWnd);
        screenshot(hMainWnd, shot_name("layout-main"));

        HWND settings = NULL;
        Driver d([&] {
            settings = wait_window("NORMALDLG", "動作設定");
            if (!settings) return;
            wait_ms(300);
            GetWindowRect(settings, &r);
            EXPECT_EQ(r.right - r.left, MulDiv(290, dpi, 96));
            // A screen too low for the window (Xvfb's 768 lines at 144 DPI) cuts it to the
            // system's largest window height.
            EXPECT_EQ(r.bottom - r.top, std::min(MulDiv(541, dpi, 96), GetSystemMetrics(SM_CYMAXTRACK)));
            expect_placed(settings, SETTINGS_PLACES, dpi);
            expect_texts_clear(settings);
            screenshot(settings, shot_name("layout-settings"));
            PostMessageA(settings, WM_CLOSE, 0, 0);
        });
        click(ID_SETTINGS);
        d.join();
        EXPECT_TRUE(settings);
    }

    // The self-decrypting program as built (no container: the window alone), in its own process.
    void check_stub() {
        std::string exe = build_dir() + "stub\\zelkostub.exe";
        std::string line = "\"" + exe + "\"";
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back(0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcessA(NULL, buf.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
        HWND w = NULL;
        wait_until([&] {
            while ((w = FindWindowExA(NULL, w, "NORMAL0", "zelkostub.exe")) != NULL) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == pi.dwProcessId) return IsWindowVisible(w) != FALSE;
            }
            return false;
        });
        EXPECT_TRUE(w);
        if (w) {
            wait_ms(300);
            RECT r;
            GetWindowRect(w, &r);
            EXPECT_EQ(r.right - r.left, MulDiv(472, dpi, 96));
            EXPECT_EQ(r.bottom - r.top, MulDiv(121, dpi, 96));
            expect_placed(w, STUB_PLACES, dpi);
            screenshot(w, shot_name("layout-stub"));
            PostMessageA(w, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
};

TEST_F(Layout, At96DpiEveryTextIsClearOfOtherControls) {
    if (in_144dpi_child()) GTEST_SKIP();
    check_main_and_settings();
    check_stub();
}

TEST_F(Layout, At144DpiEverythingIsHalfAsLargeAgain) {
    if (!in_144dpi_child()) GTEST_SKIP() << "runs in the 144 DPI start (Layout144.Run)";
    check_main_and_settings();
    check_stub();
}

// LogPixels in both places Wine reads it, put back as it was at the end.
class LogPixels {
public:
    explicit LogPixels(DWORD dpi) {
        for (Place &p : places_) {
            if (RegCreateKeyExA(p.root, p.key, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &p.hkey,
                                NULL) != ERROR_SUCCESS)
                continue;
            DWORD size = sizeof p.old, type = 0;
            p.had = RegQueryValueExA(p.hkey, "LogPixels", NULL, &type, (BYTE *)&p.old, &size) ==
                        ERROR_SUCCESS && type == REG_DWORD;
            RegSetValueExA(p.hkey, "LogPixels", 0, REG_DWORD, (const BYTE *)&dpi, sizeof dpi);
        }
    }
    ~LogPixels() {
        for (Place &p : places_) {
            if (!p.hkey) continue;
            if (p.had) RegSetValueExA(p.hkey, "LogPixels", 0, REG_DWORD, (const BYTE *)&p.old, sizeof p.old);
            else RegDeleteValueA(p.hkey, "LogPixels");
            RegCloseKey(p.hkey);
        }
    }

private:
    struct Place {
        HKEY root;
        const char *key;
        HKEY hkey;
        bool had;
        DWORD old;
    };
    Place places_[2] = {
        {HKEY_CURRENT_USER, "Control Panel\\Desktop", NULL, false, 0},
        {HKEY_LOCAL_MACHINE,
         "System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts", NULL, false, 0},
    };
};

// Starts this program again at 144 DPI, running only the 144 DPI test.
TEST(Layout144, Run) {
    if (in_144dpi_child()) GTEST_SKIP();
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string line = std::string("\"") + exe + "\" --gtest_filter=Layout.At144Dpi*";
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back(0);
    DWORD code = 12345;
    {
        LogPixels at(144);
        SetEnvironmentVariableA(CHILD_MARK, "1");
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        BOOL started = CreateProcessA(NULL, buf.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
        SetEnvironmentVariableA(CHILD_MARK, NULL);
        ASSERT_TRUE(started);
        if (WaitForSingleObject(pi.hProcess, 180000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &code);
        else
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    EXPECT_EQ(code, 0u) << "the 144 DPI run failed (its output is above)";
}

}  // namespace
