// The settings window: a hand-made modal window over the option globals, with save, cancel and
// help.
#include "ui/ui.h"

#include <string.h>

#include "jobs/jobstate.h"
#include "platform/win32/font_win32.h"
#include "ui/windowside.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "settings/store.h"
#include "ui/messages.h"

namespace {

struct IniControl {
    int id;
    const char *cls, *text;
    DWORD style, exstyle;
    int x, y, w, h;
};
const DWORD CHECK = BS_AUTOCHECKBOX | WS_TABSTOP;
const DWORD CHOICE = BS_AUTORADIOBUTTON;
const DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;
// Creation order is the Tab order. The pass-count box's text is set from `randomflag`.
const IniControl INI_CONTROLS[] = {
    {ID_INI_ASAKUJYO, "BUTTON", UI_INI_WIPE_AFTER_ENCRYPT, CHECK, 0, 12, 11, 250, 22},
    {ID_INI_FSAKUJYO, "BUTTON", UI_INI_WIPE_AFTER_DECRYPT, CHECK, 0, 12, 42, 250, 22},
    {ID_INI_PASSLABEL, "STATIC", UI_INI_PASSES, 0, 0, 12, 73, 258, 22},
    {ID_INI_PASSCOUNT, "EDIT", "", ES_NUMBER | WS_TABSTOP, WS_EX_CLIENTEDGE, 160, 73, 16, 16},
    {ID_INI_FOLDER, "BUTTON", UI_INI_OWN_FOLDER, CHECK, 0, 12, 104, 258, 22},
    {ID_INI_FILE, "BUTTON", UI_INI_RANDOM_NAME, CHECK, 0, 12, 135, 252, 22},
    {ID_INI_OPEN, "BUTTON", UI_INI_OPEN_AFTER, CHECK, 0, 12, 166, 258, 22},
    {ID_INI_END, "BUTTON", UI_INI_QUIT_AFTER, CHECK, 0, 12, 197, 250, 22},
    {ID_INI_ASSYUKU, "BUTTON", UI_INI_COMPRESS, CHECK, 0, 12, 228, 250, 22},
    {ID_INI_ARCHIVE, "BUTTON", UI_INI_BUNDLE, CHECK, 0, 12, 259, 250, 22},
    {ID_INI_TIMESTAMP, "BUTTON", UI_INI_KEEP_TIMES, CHECK, 0, 12, 290, 258, 22},
    {ID_INI_EXTLABEL, "STATIC", UI_INI_EXTENSION, 0, 0, 12, 322, 80, 19},
    {ID_INI_EXTNOTE, "STATIC", UI_INI_EXE_NOTE, 0, 0, 12, 347, 252, 22},
    {ID_INI_ZEL, "BUTTON", "zel", CHOICE, 0, 100, 321, 50, 22},
    {ID_INI_BMP, "BUTTON", "bmp", CHOICE, 0, 158, 321, 50, 22},
    {ID_INI_EXE, "BUTTON", "exe", CHOICE, 0, 216, 321, 50, 22},
    {ID_INI_KANREN, "BUTTON", UI_INI_ASSOCIATE, CHECK, 0, 12, 373, 252, 22},
    {ID_INI_OKURU, "BUTTON", UI_INI_SEND_TO, CHECK, 0, 12, 404, 252, 22},
    {ID_INI_ZENMEN, "BUTTON", UI_INI_TOPMOST, CHECK, 0, 12, 435, 252, 22},
    {ID_INI_SAVE, "BUTTON", UI_INI_SAVE, PUSH, 0, 15, 467, 75, 26},
    {ID_INI_CANCEL, "BUTTON", UI_INI_CANCEL, PUSH, 0, 105, 467, 75, 26},
    {ID_INI_HELP, "BUTTON", UI_INI_HELP, PUSH, 0, 195, 467, 75, 26},
};

// Each check box and the option it flips.
struct CheckBinding {
    int id;
    int *flag;
};
const CheckBinding INI_CHECKS[] = {
    {ID_INI_ASAKUJYO, &asakujyoflag}, {ID_INI_FSAKUJYO, &fsakujyoflag},
    {ID_INI_FOLDER, &folderflag},     {ID_INI_FILE, &fileflag},
    {ID_INI_OPEN, &openflag},         {ID_INI_END, &endflag},
    {ID_INI_ASSYUKU, &assyukuflag},   {ID_INI_ARCHIVE, &archiveflag},
    {ID_INI_TIMESTAMP, &timestampflag}, {ID_INI_KANREN, &kanrenflag},
    {ID_INI_OKURU, &okuruflag},       {ID_INI_ZENMEN, &zenmenflag},
};

void IniWnd_Create(HWND hwnd) {
    hIniWnd = hwnd;
    HINSTANCE inst = GetModuleHandleA(NULL);
    char passes[2] = {static_cast<char>('0' + randomflag), 0};
    for (const IniControl &c : INI_CONTROLS) {
        const char *text = c.id == ID_INI_PASSCOUNT ? passes : c.text;
        HWND w = CreateWindowExA(c.exstyle, c.cls, text, WS_CHILD | WS_VISIBLE | c.style,
                                 dpi_scaled(c.x), dpi_scaled(c.y), dpi_scaled(c.w),
                                 dpi_scaled(c.h), hwnd, (HMENU)(INT_PTR)c.id, inst, NULL);
        SendMessageA(w, WM_SETFONT, (WPARAM)hFont_IniWnd, 0);
    }
    SetFocus(GetDlgItem(hwnd, ID_INI_ASAKUJYO));
    intIniWnd();
}

WindowSide main_side;   // the main window's side, while the save asks its question

// The zero-pass warning of a save belongs to the settings window: owned by it, so the window
// stays disabled while the question is up.
int IniWnd_Box(void *, const char *text, const char *caption, WsBoxKind kind) {
    if (kind == WS_BOX_YESNO_WARNING)
        return MessageBoxA(hIniWnd, text, caption, MB_YESNO | MB_ICONWARNING);
    return main_side.box ? main_side.box(main_side.ctx, text, caption, kind) : WS_NO;
}

void IniWnd_Save(HWND hwnd) {
    // Only the first character counts; an empty box is 0 passes.
    char passes[2] = {};
    GetDlgItemTextA(hwnd, ID_INI_PASSCOUNT, passes, sizeof passes);
    main_side = windowside;
    windowside.box = IniWnd_Box;
    int saved = setteikakikomi(passes);
    windowside = main_side;
    if (saved) enddialog(hwnd, 0);
}

void IniWnd_Cancel(HWND hwnd) {
    setteiyomikomi();
    enddialog(hwnd, 0);
}

void IniWnd_Check_Click(int id) {
    for (const CheckBinding &b : INI_CHECKS)
        if (b.id == id) *b.flag = *b.flag == 0 ? 1 : 0;
}

// A choice changes `extflag` only from another valid choice: a stored value outside 1 to 3
// stays as it is.
void IniWnd_Choice_Click(int id) {
    int want = id - ID_INI_ZEL + EXT_ZEL;
    if (extflag != want && extflag >= EXT_ZEL && extflag <= EXT_EXE) extflag = want;
}

void IniWnd_Command(HWND hwnd, int id, int code) {
    switch (id) {
    case ID_ENTER: case ID_INI_SAVE: IniWnd_Save(hwnd); break;
    case ID_ESCAPE: case ID_INI_CANCEL: IniWnd_Cancel(hwnd); break;
    case ID_INI_HELP: help(); break;
    case ID_INI_ZEL: case ID_INI_BMP: case ID_INI_EXE: if (code == BN_CLICKED) IniWnd_Choice_Click(id); break;
    default: if (code == BN_CLICKED) IniWnd_Check_Click(id); break;
    }
}

void IniWnd_Destroy() {
    setteiyomikomi();
    hIniWnd = NULL;
}

}  // namespace

void MainWnd_CommandButton3_Click() {
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    GetWindowPlacement(hMainWnd, &wp);
    int x = wp.rcNormalPosition.left + dpi_scaled(90);
    int y = wp.rcNormalPosition.top - dpi_scaled(135);
    if (y < 0) y = 0;
    HWND w = CreateWindowExA(0, "NORMALDLG", UI_SETTINGS, WS_CAPTION | WS_SYSMENU, x, y,
                             dpi_scaled(290), dpi_scaled(541), hMainWnd, NULL,
                             GetModuleHandleA(NULL), NULL);
    if (!w) return;
    hIniWnd = w;
    SendMessageA(w, WM_INITDIALOG, 0, 0);
    ShowWindow(w, SW_SHOW);
    EnableWindow(hMainWnd, FALSE);
    // Showing the window activates it and takes the focus to the window itself: put it back
    // on the first check box.
    SetFocus(GetDlgItem(w, ID_INI_ASAKUJYO));
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (hIniWnd && IsDialogMessageA(hIniWnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The quit message ends this loop whoever posted it. It is this loop's own only when the
    // settings window has ended and the main window lives on; any other (the main window closed
    // while the settings window was shutting down, or a quit from elsewhere) belongs to the main
    // loop, which would otherwise wait for it forever.
    if (msg.message == WM_QUIT && (hIniWnd || !IsWindow(hMainWnd)))
        PostQuitMessage(static_cast<int>(msg.wParam));
    // Wine leaves an owner out of the topmost band while it has an owned window: apply the
    // saved state again now that the settings window is gone.
    mainwnd_topmost(zenmenflag);
    if (closepending) {
        closepending = 0;
        DestroyWindow(hMainWnd);
    }
}

LRESULT CALLBACK IniWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: IniWnd_Create(hwnd); break;
    case WM_COMMAND: IniWnd_Command(hwnd, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CLOSE: IniWnd_Cancel(hwnd); return 0;
    case WM_DESTROY: IniWnd_Destroy(); break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void intIniWnd() {
    for (const CheckBinding &b : INI_CHECKS)
        SendDlgItemMessageA(hIniWnd, b.id, BM_SETCHECK, *b.flag ? BST_CHECKED : BST_UNCHECKED, 0);
    int choice = extflag == EXT_ZEL ? ID_INI_ZEL : extflag == EXT_BMP ? ID_INI_BMP : ID_INI_EXE;
    SendDlgItemMessageA(hIniWnd, choice, BM_SETCHECK, BST_CHECKED, 0);
}

void enddialog(HWND hwnd, int code) {
    EnableWindow(GetWindow(hwnd, GW_OWNER), TRUE);
    DestroyWindow(hwnd);
    PostQuitMessage(code);
}

void help() {
    char path[PF_MAX_PATH];
    HINSTANCE r = NULL;   // a path that does not fit counts as a failure
    if (pf_strcpy(path, sizeof path, applidir) && pf_strcat(path, sizeof path, "Zelko.chm"))
        r = ShellExecuteA(hIniWnd, "Open", path, applidir, NULL, SW_SHOWNORMAL);
    if ((INT_PTR)r <= 32) MessageBoxA(hIniWnd, UI_NO_HELP, UI_FAILED, MB_OK);
}
