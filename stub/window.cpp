// The self-decrypting program's window: its controls, the password, the decrypt action and the
// progress display.
#include "stub/stub.h"

#include <commctrl.h>
#include <string.h>

#include "cipher/kagi.h"
#include "cipher/password.h"
#include "platform/win32/font_win32.h"
#include "jobs/progress_skip.h"
#include "stub/messages.h"

int kakuninflag = 0;
uint32_t kaisuu, count;
HWND hMainWnd, hProgBar, hCount;

namespace {

int busy;           // 1 while the decrypt action runs
int closepending;   // the window was closed during the action: it closes when the action ends

struct ControlSpec {
    int id;
    const char *cls, *text;
    DWORD style, exstyle;
    int x, y, w, h;
    HFONT *font;
};
const DWORD PASSBOX = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
// Creation order is the Tab order: "確認", the password box, "復号化".
const ControlSpec CONTROLS[] = {
    {ID_LABEL, "STATIC", STUB_PASSWORD_LABEL, WS_CHILD | WS_VISIBLE,
     0, 52, 6, 328, 16, &hFont_IniWnd},
    {ID_SHOWPASS, "BUTTON", STUB_SHOW_PASSWORD,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 6, 3, 40, 20,
     &hFont_MainWnd},
    {ID_PASSWORD, "EDIT", "", PASSBOX | ES_PASSWORD, WS_EX_CLIENTEDGE, 6, 25, 455, 17,
     &hFont_MainWnd},
    {ID_DECRYPT, "BUTTON", STUB_DECRYPT, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 16, 50,
     74, 28, &hFont_ZELKO},
    {ID_PROGRESS, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, WS_EX_STATICEDGE, 106, 56, 300, 14,
     &hFont_MainWnd},
    {ID_COUNTER, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 416, 56, 40, 19,
     &hFont_MainWnd},
};
// The controls a running decryption locks.
const int JOB_LOCKED[] = {ID_PASSWORD, ID_DECRYPT, ID_SHOWPASS, 0};

HWND make_control(HWND parent, const ControlSpec &c) {
    HWND w = CreateWindowExA(c.exstyle, c.cls, c.text, c.style, dpi_scaled(c.x),
                             dpi_scaled(c.y), dpi_scaled(c.w), dpi_scaled(c.h), parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                             GetModuleHandleA(NULL), NULL);
    if (w) SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(*c.font), FALSE);
    return w;
}

void enable_controls(const int *ids, BOOL on) {
    for (; *ids; ids++) EnableWindow(GetDlgItem(hMainWnd, *ids), on);
}

void focus_password() { SetFocus(GetDlgItem(hMainWnd, ID_PASSWORD)); }

void MainWnd_Create(HWND hwnd) {
    hMainWnd = hwnd;
    for (const ControlSpec &c : CONTROLS) make_control(hwnd, c);
    hProgBar = GetDlgItem(hwnd, ID_PROGRESS);
    hCount = GetDlgItem(hwnd, ID_COUNTER);
    CheckDlgButton(hwnd, ID_SHOWPASS, kakuninflag ? BST_CHECKED : BST_UNCHECKED);
    focus_password();
}

// A close while decrypting would leave the decryption running without a window: it waits.
void MainWnd_Close() {
    if (busy) closepending = 1;
    else DestroyWindow(hMainWnd);
}

// The result of fukugoumain as the user sees it.
void show_result(int code) {
    switch (code) {
    case FUKUGOU_DONE:
        SetWindowTextA(hCount, STUB_DONE);
        break;
    case FUKUGOU_FAILED:
        MessageBoxA(hMainWnd, STUB_WRONG_PASSWORD, STUB_WRONG_PASSWORD_CAPTION, MB_OK);
        SetWindowTextA(hCount, STUB_FAILED);
        break;
    case FUKUGOU_ERROR:
        MessageBoxA(hMainWnd, STUB_BROKEN, STUB_BROKEN_CAPTION, MB_OK);
        SetWindowTextA(hCount, STUB_FAILED);
        break;
    default:   // the own name and a declined overwrite were answered by their own boxes
        break;
    }
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WORD id = LOWORD(wParam), event = HIWORD(wParam);
    switch (message) {
    case WM_CREATE: MainWnd_Create(hwnd); return 0;
    case WM_COMMAND:
        if (id == IDOK || (id == ID_DECRYPT && event == BN_CLICKED)) MainWnd_CommandButton2_Click();
        else if (id == ID_PASSWORD && event == EN_CHANGE) MainWnd_EditBox1_Change();
        else if (id == ID_SHOWPASS && event == BN_CLICKED) MainWnd_CheckBox0_Click();
        else if (id == IDCANCEL) MainWnd_Close();
        return 0;
    case WM_CLOSE: MainWnd_Close(); return 0;
    case WM_DESTROY: MainWnd_Destroy(); return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int passwordget() {
    // Read well past the 64-byte limit: a read cut at the limit could drop the end of an
    // over-long password and accept the rest.
    char text[256] = {0};
    const char *message = NULL;
    GetDlgItemTextA(hMainWnd, ID_PASSWORD, text, sizeof text);
    int ok = passwordcheck(text, "", true, &message) != 0;
    SecureZeroMemory(text, sizeof text);
    if (!ok) MessageBoxA(hMainWnd, message, STUB_NOTICE, MB_OK | MB_ICONINFORMATION);
    return ok;
}

void MainWnd_CommandButton2_Click() {
    if (busy) return;
    if (!passwordget()) {
        focus_password();
        return;
    }
    busy = 1;
    enable_controls(JOB_LOCKED, FALSE);
    SendMessageA(hProgBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(hProgBar, PBM_SETSTEP, 1, 0);
    SendMessageA(hProgBar, PBM_SETPOS, 0, 0);
    kaisuu = 0;
    count = 0;
    int code = fukugoumain();
    SecureZeroMemory(kagikazu0, sizeof kagikazu0);
    SendMessageA(hProgBar, PBM_SETPOS, 0, 0);
    show_result(code);
    enable_controls(JOB_LOCKED, TRUE);
    busy = 0;
    if (closepending) DestroyWindow(hMainWnd);
    else focus_password();
}

void MainWnd_EditBox1_Change() {
    if (GetKeyState(VK_CAPITAL) & 1)
        MessageBoxA(hMainWnd, STUB_CAPSLOCK_OFF, STUB_CAPSLOCK_ON, MB_OK);
}

// The box is made anew in its new style; it keeps its text and its place in the Tab order.
void MainWnd_CheckBox0_Click() {
    char text[1024] = {0};
    kakuninflag = kakuninflag ? 0 : 1;
    HWND old = GetDlgItem(hMainWnd, ID_PASSWORD);
    GetWindowTextA(old, text, sizeof text);
    DestroyWindow(old);
    ControlSpec c = {ID_PASSWORD, "EDIT", text, PASSBOX | (kakuninflag ? 0u : DWORD{ES_PASSWORD}),
                     WS_EX_CLIENTEDGE, 6, 25, 454, 18, &hFont_MainWnd};
    HWND box = make_control(hMainWnd, c);
    SecureZeroMemory(text, sizeof text);
    SetWindowPos(box, GetDlgItem(hMainWnd, ID_SHOWPASS), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    focus_password();
}

void MainWnd_Destroy() {
    DeleteObject(hFont_MainWnd);
    DeleteObject(hFont_IniWnd);
    DeleteObject(hFont_ZELKO);
    DeleteObject(h3DFaceBrush);
    PostQuitMessage(0);
}

void nprogresssyori(uint32_t nprogress) {
    kaisuu++;
    if (kaisuu < nprogress) return;
    if (count > 99) return;
    count++;
    char text[16];
    wsprintfA(text, STUB_PERCENT_FORMAT, static_cast<unsigned>(count));
    SetWindowTextA(hCount, text);
    SendMessageA(hProgBar, PBM_STEPIT, 0, 0);
    kaisuu = 0;
    // The only place where messages run during a decryption: the window repaints, and the
    // controls that could start another one are disabled.
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // A quit belongs to the main loop: put it back for that loop and stop pumping.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

namespace {
void skip_step(void *nprogress) { nprogresssyori(*static_cast<uint32_t *>(nprogress)); }
}  // namespace

void nprogress_skip(uint64_t n, uint32_t nprogress) {
    progress_skip(n, nprogress, &kaisuu, &count, skip_step, &nprogress);
}
