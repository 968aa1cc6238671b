// The window side on Windows: real message boxes, the relabelled conflict box, the progress bar.
#include "ui/windowside.h"

#include <commctrl.h>

#include "platform/winside.h"
#include "ui/messages.h"

HWND hMainWnd;
HWND hProgBar;
HWND hCount;
HHOOK hook;

namespace {

UINT box_style(WsBoxKind kind) {
    switch (kind) {
    case WS_BOX_WARNING: return MB_OK | MB_ICONWARNING;
    case WS_BOX_INFO: return MB_OK | MB_ICONINFORMATION;
    case WS_BOX_PLAIN: return MB_OK;
    case WS_BOX_YESNO_QUESTION: return MB_YESNO | MB_ICONQUESTION;
    case WS_BOX_YESNO_DEFNO: return MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    case WS_BOX_YESNO_WARNING: return MB_YESNO | MB_ICONWARNING;
    case WS_BOX_YESNO_PLAIN: return MB_YESNO;
    case WS_BOX_CONFLICT: return MB_YESNOCANCEL;
    }
    return MB_OK;
}

int win_box(void *, const char *text, const char *caption, WsBoxKind kind) {
    if (kind != WS_BOX_CONFLICT) return MessageBoxA(hMainWnd, text, caption, box_style(kind));
    // The hook is for this thread only and lives exactly as long as the box.
    hook = SetWindowsHookExA(WH_CBT, MsgBoxHookProc, nullptr, GetCurrentThreadId());
    int answer = MessageBoxA(hMainWnd, text, caption, box_style(kind));
    if (hook) UnhookWindowsHookEx(hook);
    hook = nullptr;
    return answer;
}

void win_progress(void *, uint32_t percent, const char *text) {
    if (percent == 0) {
        SendMessageA(hProgBar, PBM_SETPOS, 0, 0);
        return;
    }
    SetWindowTextA(hCount, text);
    SendMessageA(hProgBar, PBM_STEPIT, 0, 0);
    // The job runs on the GUI thread: this is where the window repaints and the stop button
    // gets its click.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit belongs to the main loop: put it back for that loop and stop pumping.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void win_title(void *, const char *text) { SetWindowTextA(hMainWnd, text); }

}  // namespace

LRESULT CALLBACK MsgBoxHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // Only at activation is wParam surely the box's window (for other CBT codes it may be a key
    // or a command), and by then its buttons exist.
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        SetDlgItemTextA(box, IDYES, UI_OVERWRITE);
        SetDlgItemTextA(box, IDNO, UI_SAVE_AS);
        SetDlgItemTextA(box, IDCANCEL, UI_STOP);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

void windowside_install() { windowside = {win_box, win_progress, win_title, nullptr}; }
