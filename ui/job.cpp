// The three job buttons: password and fingerprint checks, the locked window with its progress
// controls, the choice of source, the result line, and what follows a job.
#include "ui/ui.h"

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include "cipher/password.h"
#include "jobs/driver.h"
#include "jobs/encrypt.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/listrunner.h"
#include "jobs/progress.h"
#include "jobs/decrypt.h"
#include "platform/win32/font_win32.h"
#include "platform/win32/names_win32.h"
#include "ui/windowside.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "texts/messages.h"
#include "ui/messages.h"
#include "jobs/wipe.h"

namespace {

// Controls that a job makes unusable, 0-terminated.
const int JOB_LOCKED[] = {ID_PASS1, ID_PASS2, ID_ENCRYPT, ID_DECRYPT, ID_SETTINGS,
                          ID_ERASE, ID_DIGEST, ID_SHOWPASS, 0};
const int JOB_BUTTONS[] = {ID_ENCRYPT, ID_DECRYPT, 0};

void enable_controls(const int *ids, BOOL on) {
    for (; *ids; ids++) EnableWindow(GetDlgItem(hMainWnd, *ids), on);
}

HWND child(DWORD exstyle, const char *cls, const char *text, DWORD style, int x, int y, int w,
           int h, int id, HFONT font) {
    HWND c = CreateWindowExA(exstyle, cls, text, WS_CHILD | WS_VISIBLE | style, dpi_scaled(x),
                             dpi_scaled(y), dpi_scaled(w), dpi_scaled(h), hMainWnd,
                             (HMENU)(INT_PTR)id, GetModuleHandleA(NULL), NULL);
    SendMessageA(c, WM_SETFONT, (WPARAM)font, 0);
    return c;
}

// The fingerprint stored after the last job that did something; 0 means none.
uint32_t stored_fingerprint() {
    char text[9];
    pf_profile_get("system", "hash", "0", text, sizeof text, inifilepath);
    return hexval(text);
}

void store_fingerprint(uint32_t f) {
    char text[9];
    hexchar(f, text);
    pf_profile_set("system", "hash", text, inifilepath);
}

// The warning for a password other than last time's; true when the user goes on.
bool fingerprint_accepted(uint32_t f, uint32_t s) {
    if (s == 0 || s == f) return true;
    return ws_box(UI_SAME_PASSWORD_QUESTION, UI_PASSWORD_DIFFERS,
                  WS_BOX_YESNO_QUESTION) == WS_YES;
}

void job_start(int mode, const char *filter) {
    job_counters_reset();
    stopbutton = 0;
    progress_start_selection(mode);
    ofn.lpstrFilter = filter;
}

void job_run(int mode) {
    siyoufuka();
    buttonsyori(mode);
    SetWindowTextA(hCount, UI_DONE);
}

bool list_has_names() { return memory && memory[0] != 0; }

void name_and_ext(const char *path, char *out, size_t size) {
    char name[PF_MAX_PATH], ext[PF_MAX_PATH];
    pf_splitpath(path, nullptr, nullptr, name, ext);
    snprintf(out, size, "%s%s", name, ext);
}

// Bytes of a filter: pairs of NUL-terminated texts ended by one more NUL.
int filter_length(const char *filter) {
    const char *p = filter;
    while (*p) p += strlen(p) + 1;
    return (int)(p - filter) + 1;
}

// The open-file dialog of `ofn`, shown in its wide form so that the chosen name is taken only in
// its exact Shift-JIS form (the ANSI dialog hands back a best-fit name, perhaps another file's).
// True with `filepath` set. A cancel returns false; so does a name without that form (named in a
// box) or too long for a path, and either counts as a failed item.
bool choose_file() {
    WCHAR filter[256], title[64], file[MAX_PATH] = L"";
    char shown[PF_MAX_PATH];
    OPENFILENAMEW w = {};
    w.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    w.hwndOwner = ofn.hwndOwner;
    w.lpstrFilter = filter;
    w.nFilterIndex = ofn.nFilterIndex;
    w.lpstrFile = file;
    w.nMaxFile = MAX_PATH;
    w.lpstrTitle = title;
    w.Flags = ofn.Flags;
    if (!MultiByteToWideChar(932, 0, ofn.lpstrFilter, filter_length(ofn.lpstrFilter), filter, 256) ||
        !pfw_name_to_wide(ofn.lpstrTitle, title, 64) || !GetOpenFileNameW(&w))
        return false;
    ofn.nFilterIndex = w.nFilterIndex;
    PfwNameResult r = pfw_name_from_wide(file, filepath, PF_MAX_PATH);
    if (r == PFW_NAME_OK) return true;
    stopflag++;
    if (r == PFW_NAME_UNMAPPED) {
        pfw_name_for_display(file, shown, sizeof shown);
        refused_names_box(shown);
    }
    return false;
}

// One file chosen in the open-file dialog; cancel does nothing.
void dialog_job(int mode) {
    filepath[0] = 0;
    if (!choose_file()) return;
    progress_start_file(mode);
    SetDlgItemTextA(hMainWnd, ID_STATUS, filepath);
    foldersakusei();
    if (mode == JOB_ENCRYPT) {
        zelkosyori();
    } else if (mode == JOB_DECRYPT) {
        fukugousyori();
    } else {
        name_and_ext(filepath, filename, sizeof filename);
        ws_title(filename);
        filesakujyo(filepath, WIPE_COUNTED);
    }
}

// The job's counters as one line in the status field; failures sound the asterisk.
void result_line(int mode) {
    char text[256];
    JobCounts c = counts_read(mode);
    result_text(mode, c, RESULT_STATUS_LINE, text, sizeof text);
    SetDlgItemTextA(hMainWnd, ID_STATUS, text);
    if (result_is_failure(result_kind(mode, c))) MessageBeep(MB_ICONASTERISK);
}

// Opens the file just decrypted with its application; the next encrypt job re-encrypts it.
void open_decrypted() {
    HINSTANCE r = ShellExecuteA(hMainWnd, "Open", filepath, NULL, applidir, SW_SHOWNORMAL);
    if ((INT_PTR)r <= 32) ws_box(UI_CANNOT_OPEN, UI_FAILED, WS_BOX_PLAIN);
    openzelflag = 1;
    char text[PF_MAX_PATH];
    name_and_ext(filepath, text, sizeof text);
    SetDlgItemTextA(hMainWnd, ID_STATUS, text);
    decrypt_button_font(hFont_zelko);
    zelfileflag = 0;
}

void quit_after_job() {
    MainWnd_Destroy();
    ExitProcess(0);
}

void encrypt_job() {
    int used = passwordget();
    if (!used) return;
    uint32_t f = hash();
    uint32_t s = stored_fingerprint();
    if (used == 1 && (s == 0 || s != f)) {
        ws_box(UI_PASSWORD_TWICE, MSG_CONFIRM_CAPTION, WS_BOX_INFO);
        editbox = editbox == 1 ? 2 : 1;
        return;
    }
    if (!fingerprint_accepted(f, s) || closepending) return;
    job_start(JOB_ENCRYPT, UI_ALL_FILES_FILTER);
    job_run(JOB_ENCRYPT);
    if (syori > 0) store_fingerprint(f);
    result_line(JOB_ENCRYPT);
    siyouka();
    if (endflag == 1) quit_after_job();
}

void decrypt_job() {
    if (!passwordget()) return;
    uint32_t f = hash();
    if (!fingerprint_accepted(f, stored_fingerprint()) || closepending) return;
    job_start(JOB_DECRYPT, extflag == EXT_ZEL ? UI_ZEL_FILES_FILTER : UI_BMP_FILES_FILTER);
    job_run(JOB_DECRYPT);
    if (syori > 0) store_fingerprint(f);
    result_line(JOB_DECRYPT);
    siyouka();
    if (syori == 1 && openflag == 1) {
        open_decrypted();
        return;
    }
    openzelflag = 0;
    if (endflag == 1) quit_after_job();
}

void erase_job() {
    if (ws_box(UI_ERASE_QUESTION, UI_ERASE_CAPTION,
               WS_BOX_YESNO_DEFNO) != WS_YES || closepending)
        return;
    job_start(JOB_ERASE, UI_ALL_FILES_FILTER);
    job_run(JOB_ERASE);
    result_line(JOB_ERASE);
    siyouka();
}

// Message boxes and the progress step pump messages: a second press, a drop or a close that
// arrives meanwhile must not start another job or free what this one uses.
void guarded(void (*job)()) {
    if (jobrunning) return;
    jobrunning = 1;
    job();
    jobrunning = 0;
    if (closepending) {
        closepending = 0;
        DestroyWindow(hMainWnd);
    }
}

}  // namespace

void MainWnd_CommandButton1_Click() { guarded(encrypt_job); }
void MainWnd_CommandButton2_Click() { guarded(decrypt_job); }
void MainWnd_CommandButton4_Click() { guarded(erase_job); }

void buttonsyori(int mode) {
    if (mode == JOB_ENCRYPT && openzelflag == 1) {
        progress_start_file(mode);
        zelkosyori();
        openzelflag = 0;
    } else if (dragflag == 0 && list_has_names()) {
        // The command line's selection serves one job.
        dragflag = 1;
        zelkofukugou(mode);
    } else if (handle && memory) {
        // Each drop serves one job.
        openzelflag = 0;
        zelkofukugou(mode);
        DragFinish(handle);
        handle = NULL;
    } else {
        dialog_job(mode);
    }
}

void siyoufuka() {
    DestroyWindow(GetDlgItem(hMainWnd, ID_LABEL));
    hProgBar = child(WS_EX_STATICEDGE, PROGRESS_CLASSA, "", 0, 85, 6, 250, 12, ID_PROGBAR,
                     hFont_MainWnd);
    SendMessageA(hProgBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(hProgBar, PBM_SETSTEP, 1, 0);
    SendMessageA(hProgBar, PBM_SETPOS, 0, 0);
    hCount = child(0, "STATIC", "", SS_RIGHT, 335, 5, 50, 14, ID_PERCENT, hFont_MainWnd);
    child(0, "BUTTON", UI_STOP_BUTTON, BS_PUSHBUTTON, 388, 0, 73, 24, ID_STOP, hFont_DOUSA);
    enable_controls(JOB_LOCKED, FALSE);
}

void siyouka() {
    for (const int *id = JOB_BUTTONS; *id; id++)
        SendDlgItemMessageA(hMainWnd, *id, WM_SETFONT, (WPARAM)hFont_ZELKO, TRUE);
    enable_controls(JOB_LOCKED, TRUE);
    SetWindowTextA(hMainWnd, MAINWND_TITLE);
    SetWindowTextA(hCount, "");
    DestroyWindow(hProgBar);
    DestroyWindow(hCount);
    DestroyWindow(GetDlgItem(hMainWnd, ID_STOP));
    hProgBar = hCount = NULL;
    child(0, "STATIC", "", 0, 85, 6, 305, 16, ID_LABEL, hFont_MainWnd);
    MainWnd_EditBox1_Change();
}
