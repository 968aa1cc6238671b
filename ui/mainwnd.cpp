// The main window procedure: every message and command goes to its named handler.
#include "ui/ui.h"

#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "format/tempfile.h"
#include "ui/windowside.h"

namespace {

bool clicked(int code) { return code == BN_CLICKED; }

// Runs a button handler and puts the focus back into the password box that had it last.
void then_focus(void (*handler)()) {
    handler();
    MainWnd_FocusPassword();
}

void enter_key() {
    if (zelfileflag) MainWnd_CommandButton2_Click();
    else MainWnd_CommandButton1_Click();
}

void show_password() { MainWnd_CheckBox0_Click(hMainWnd); }

void MainWnd_Command(int id, int code) {
    switch (id) {
    case ID_ENTER: then_focus(enter_key); break;
    case ID_ESCAPE: if (MainWnd_Close()) MainWnd_Destroy(); break;
    case ID_ENCRYPT: if (clicked(code)) then_focus(MainWnd_CommandButton1_Click); break;
    case ID_DECRYPT: if (clicked(code)) then_focus(MainWnd_CommandButton2_Click); break;
    case ID_PASS1:
        if (code == EN_CHANGE) MainWnd_EditBox1_Change();
        if (code == EN_SETFOCUS) editbox = 1;
        break;
    case ID_PASS2:
        if (code == EN_CHANGE) MainWnd_EditBox2_Change();
        if (code == EN_SETFOCUS) editbox = 2;
        break;
    case ID_SETTINGS: if (clicked(code)) then_focus(MainWnd_CommandButton3_Click); break;
    case ID_SHOWPASS: if (clicked(code)) then_focus(show_password); break;
    case ID_STOP: if (clicked(code)) then_focus(MainWnd_StopButton_Click); break;
    case ID_ERASE: if (clicked(code)) then_focus(MainWnd_CommandButton4_Click); break;
    case ID_DIGEST: if (clicked(code)) then_focus(MainWnd_CommandButton5_Click); break;
    }
}

// After a drop: the first box in decryption mode (the second is disabled), else the last one.
void focus_after_drop() {
    if (jobrunning) return;
    SetFocus(GetDlgItem(hMainWnd, (zelfileflag || editbox == 1) ? ID_PASS1 : ID_PASS2));
}

}  // namespace

void MainWnd_FocusPassword() {
    if (hMainWnd) SetFocus(GetDlgItem(hMainWnd, editbox == 1 ? ID_PASS1 : ID_PASS2));
}

void MainWnd_StopButton_Click() { stopbutton = 1; }

// A close while a job or the settings window runs would pull the lists, fonts and brush out
// from under them: it asks the job to stop and is carried out when that returns.
bool MainWnd_Close() {
    if (!jobrunning && !hIniWnd) return true;
    if (jobrunning) stopbutton = 1;
    closepending = 1;
    return false;
}

// A logoff or shutdown would kill a running job with its temporary file beside the target
// (during decryption: partial plaintext). The job is asked to stop, the window closes once it has
// cleaned up, and until then the session is asked to wait: the reply cannot wait for the job,
// which runs further down this very stack. With the program gone, the session goes on.
BOOL MainWnd_QueryEndSession() {
    if (!jobrunning) return TRUE;
    stopbutton = 1;
    closepending = 1;
    return FALSE;
}

// The session ends although a job runs (a forced logoff or shutdown does not wait for the
// answer above). The process is ended once this returns, and the job below on this stack would
// never get to clean up: its temporary file is removed here and the process ends at once.
void MainWnd_EndSession(bool ending) {
    if (!ending || !jobrunning) return;
    tempfile_abandon();
    ExitProcess(1);
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: MainWnd_Create(hwnd); break;
    case WM_COMMAND: MainWnd_Command(LOWORD(wParam), HIWORD(wParam)); break;
    case WM_DROPFILES: MainWnd_DropFiles((HDROP)wParam); focus_after_drop(); break;
    case WM_CLOSE: if (!MainWnd_Close()) return 0; break;
    case WM_QUERYENDSESSION: return MainWnd_QueryEndSession();
    case WM_ENDSESSION: MainWnd_EndSession(wParam != FALSE); break;
    case WM_DESTROY: MainWnd_Destroy(); break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
