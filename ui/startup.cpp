// Start-up and shutdown of the main program: fonts, window classes, the program's paths, the
// settings, the generator's seed, the main window with its controls, and the way out.
#include "ui/ui.h"

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/seeding.h"
#include "platform/win32/font_win32.h"
#include "platform/win32/names_win32.h"
#include "ui/windowside.h"
#include "settings/options.h"
#include "settings/store.h"
#include "ui/messages.h"

const char MAINWND_TITLE[] = "Zelko ver.1.95";

HWND hIniWnd;
HFONT hFont_MainWnd, hFont_ZELKO, hFont_zelko, hFont_DOUSA, hFont_IniWnd;
HBRUSH h3DFaceBrush;
int editbox = 1;
OPENFILENAMEA ofn;
HDROP handle;
int dragflag;
int jobrunning;
int closepending;
const wchar_t *commandline = L"";

namespace {

int shutdown_done;   // MainWnd_Destroy runs once per window

struct FontSpec {
    HFONT *font;
    int height, weight;
    const char *face;
};
const FontSpec FONTS[] = {
    {&hFont_MainWnd, 14, 400, UI_FONT_GOTHIC},
    {&hFont_ZELKO, 20, 600, UI_FONT_GOTHIC},
    {&hFont_zelko, 20, 100, UI_FONT_GOTHIC},
    {&hFont_DOUSA, 16, 500, UI_FONT_GOTHIC},
    {&hFont_IniWnd, 14, 400, UI_FONT_PGOTHIC},
};

struct ControlSpec {
    int id;
    const char *cls, *text;
    DWORD style, exstyle;
    int x, y, w, h;
    HFONT *font;   // null: set later (the decrypt button's font follows the selection)
};
const DWORD PUSH = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
const DWORD PASSBOX = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT;
// Creation order is the Tab order.
const ControlSpec MAIN_CONTROLS[] = {
    {ID_LABEL, "STATIC", UI_PASSWORD_LABEL, WS_CHILD | WS_VISIBLE, 0,
     85, 6, 305, 16, &hFont_MainWnd},
    {ID_ENCRYPT, "BUTTON", UI_ENCRYPT, PUSH, 0, 6, 72, 74, 28, &hFont_ZELKO},
    {ID_DECRYPT, "BUTTON", UI_DECRYPT, PUSH, 0, 90, 72, 74, 28, nullptr},
    {ID_ERASE, "BUTTON", UI_ERASE, PUSH, 0, 388, 74, 73, 24, &hFont_DOUSA},
    {ID_STATUS, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 172, 72, 210, 28, &hFont_IniWnd},
    {ID_SETTINGS, "BUTTON", UI_SETTINGS, PUSH, 0, 388, 0, 73, 24, &hFont_DOUSA},
    {ID_SHOWPASS, "BUTTON", UI_SHOW_PASSWORD, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
     0, 6, 3, 36, 20, &hFont_MainWnd},
    {ID_DIGEST, "BUTTON", UI_DIGEST, PUSH, 0, 45, 3, 36, 20, &hFont_MainWnd},
    {ID_PASS1, "EDIT", "", PASSBOX, WS_EX_CLIENTEDGE, 6, 25, 455, 17, &hFont_MainWnd},
    {ID_PASS2, "EDIT", "", PASSBOX, WS_EX_CLIENTEDGE, 6, 48, 455, 17, &hFont_MainWnd},
};

void create_fonts() {
    for (const FontSpec &f : FONTS)
        *f.font = sjis_font(f.height, f.weight, f.face);
    h3DFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

void delete_fonts() {
    for (const FontSpec &f : FONTS) {
        if (*f.font) DeleteObject(*f.font);
        *f.font = NULL;
    }
    if (h3DFaceBrush) DeleteObject(h3DFaceBrush);
    h3DFaceBrush = NULL;
}

void register_class(const char *name, WNDPROC proc) {
    HINSTANCE inst = GetModuleHandleA(NULL);
    // A class left from an earlier window of this process (the tests start the window many
    // times) would keep a deleted brush: register it afresh.
    UnregisterClassA(name, inst);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hIcon = LoadIconA(inst, "A");
    wc.hIconSm = LoadIconA(inst, "A");
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = h3DFaceBrush;
    wc.lpszClassName = name;
    RegisterClassExA(&wc);
}

void prepare_ofn() {
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;   // 76 bytes: the classic layout
    ofn.hwndOwner = GetDesktopWindow();
    ofn.lpstrFilter = UI_ALL_FILES_FILTER;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = filepath;
    ofn.nMaxFile = PF_MAX_PATH;
    ofn.lpstrTitle = UI_CHOOSE_FILE;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
}

// zelkoexe from `program`, applidir from its drive and folder. A path that does not fit leaves
// both empty: the association and the Send To entry are then left alone.
void find_program_paths(const char *program) {
    if (!pf_strcpy(zelkoexe, sizeof zelkoexe, program ? program : "")) zelkoexe[0] = 0;
    char drive[PF_MAX_PATH], dir[PF_MAX_PATH];
    pf_splitpath(zelkoexe, drive, dir, nullptr, nullptr);
    applidir[0] = 0;
    if (!pf_strcpy(applidir, sizeof applidir, drive) || !pf_strcat(applidir, sizeof applidir, dir))
        applidir[0] = 0;
}

}  // namespace

// The program's own file as the system loaded it: the command line's first token may be a bare
// or relative name ("Zelko.exe" typed in its folder), which the association and the Send To
// entry must never get. Taken in its wide form: a folder with no Shift-JIS form leaves it empty
// rather than best-fit (another path). The command line is wide for the same reason.
HWND initial() {
    wchar_t wide[PF_MAX_PATH];
    char program[PF_MAX_PATH] = "";
    DWORD n = GetModuleFileNameW(NULL, wide, PF_MAX_PATH);
    if (n > 0 && n < PF_MAX_PATH) pfw_name_from_wide(wide, program, sizeof program);
    return initial_from(program, GetCommandLineW());
}

HWND initial_from(const char *program, const wchar_t *cmdline) {
    // Every random block comes from this seed: without the system's random source the program
    // would make guessable keys, so it refuses to start before touching anything.
    if (!seed_at_start()) {
        MessageBoxA(NULL, UI_NO_RANDOM, MAINWND_TITLE, MB_OK | MB_ICONSTOP);
        return NULL;
    }
    commandline = cmdline ? cmdline : L"";
    shutdown_done = 0;
    jobrunning = closepending = 0;
    editbox = 1;
    dragflag = 0;
    handle = NULL;
    openzelflag = 0;
    hIniWnd = NULL;
    windowside_install();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    prepare_ofn();
    create_fonts();
    register_class("NORMALDLG", IniWndProc);
    find_program_paths(program);
    settings_locate(applidir, inifilepath);
    setteiyomikomi();
    settei_topmost_hook = mainwnd_topmost;
    int x = 300, y = 300;
    windowplace_read(&x, &y);
    register_class("NORMAL0", MainWndProc);
    return CreateWindowExA(WS_EX_ACCEPTFILES | (zenmenflag ? WS_EX_TOPMOST : 0), "NORMAL0",
                           MAINWND_TITLE, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x,
                           y, dpi_scaled(472), dpi_scaled(144), NULL, NULL, GetModuleHandleA(NULL),
                           NULL);
}

void MainWnd_Create(HWND hwnd) {
    hMainWnd = hwnd;
    HINSTANCE inst = GetModuleHandleA(NULL);
    for (const ControlSpec &c : MAIN_CONTROLS) {
        DWORD style = c.style;
        if ((c.id == ID_PASS1 || c.id == ID_PASS2) && kakuninflag == 0) style |= ES_PASSWORD;
        HWND w = CreateWindowExA(c.exstyle, c.cls, c.text, style, dpi_scaled(c.x),
                                 dpi_scaled(c.y), dpi_scaled(c.w), dpi_scaled(c.h), hwnd,
                                 (HMENU)(INT_PTR)c.id, inst, NULL);
        if (c.font) SendMessageA(w, WM_SETFONT, (WPARAM)*c.font, 0);
    }
    SetFocus(GetDlgItem(hwnd, ID_PASS1));
    MainWnd_CommandLine();
    if (kakuninflag) SendDlgItemMessageA(hwnd, ID_SHOWPASS, BM_SETCHECK, BST_CHECKED, 0);
}

void mainwnd_topmost(int on) {
    if (hMainWnd)
        SetWindowPos(hMainWnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWnd_Destroy() {
    if (shutdown_done) return;
    shutdown_done = 1;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    if (GetWindowPlacement(hMainWnd, &wp))
        windowplace_write(wp.rcNormalPosition.left, wp.rcNormalPosition.top);
    list_free();
    if (handle) DragFinish(handle);
    handle = NULL;
    delete_fonts();
    PostQuitMessage(0);
}
