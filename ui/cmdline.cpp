// The pending selection's intake: the paths given on the command line at window creation, and
// files dropped on the window.
#include "ui/ui.h"

#include <stdio.h>

#include "container/filelist.h"
#include "container/jobstate.h"
#include "container/progress.h"
#include "platform/win32/windowside_win32.h"

namespace {

// Starts a new selection: empty lists and counts, no first item yet.
void selection_reset() {
    list_reset();
    count = 0;
    archivefilepath[0] = 0;
}

// Takes `filepath` into the selection; the first item also fixes `folder` and `archivefilepath`.
void selection_add(int index) {
    if (index == 0) {
        foldersakusei();
        pf_strcpy(archivefilepath, sizeof archivefilepath, filepath);
    }
    foldersyori();
}

void selection_decide_mode() { zelfileflag = (zelfilesuu > 0 && filesuu == 0) ? 1 : 0; }

void show_status() {
    char text[PF_MAX_PATH + 64];
    selection_status_text(text, sizeof text);
    SetDlgItemTextA(hMainWnd, ID_STATUS, text);
}

}  // namespace

void selection_status_text(char *out, size_t size) {
    char name[PF_MAX_PATH], ext[PF_MAX_PATH];
    pf_splitpath(archivefilepath, nullptr, nullptr, name, ext);
    uint32_t total = filesuu + zelfilesuu;
    if (total > 1) snprintf(out, size, "%s%s ・・・%5u個のﾌｧｲﾙ", name, ext, total);
    else snprintf(out, size, "%s%s", name, ext);
}

void decrypt_button_font(HFONT font) {
    // Disabling and enabling the button around the change makes it repaint in the new font.
    HWND button = GetDlgItem(hMainWnd, ID_DECRYPT);
    EnableWindow(button, FALSE);
    SendMessageA(button, WM_SETFONT, (WPARAM)font, TRUE);
    EnableWindow(button, TRUE);
}

void MainWnd_CommandLine() {
    int pos = 0;
    char token[PF_MAX_PATH];
    CutCommandLine(commandline, token, &pos);   // the program itself
    selection_reset();
    int items = 0, r;
    while ((r = CutCommandLine(commandline, token, &pos)) != 0) {
        if (r == 2) continue;   // longer than any path: refused rather than cut
        pf_strcpy(filepath, sizeof filepath, token);
        selection_add(items++);
    }
    selection_decide_mode();
    HWND decrypt = GetDlgItem(hMainWnd, ID_DECRYPT);
    if (zelfileflag) {
        SendMessageA(decrypt, WM_SETFONT, (WPARAM)hFont_ZELKO, 0);
        EnableWindow(GetDlgItem(hMainWnd, ID_PASS2), FALSE);
        EnableWindow(GetDlgItem(hMainWnd, ID_ENCRYPT), FALSE);
    } else {
        SendMessageA(decrypt, WM_SETFONT, (WPARAM)(filesuu > 0 ? hFont_zelko : hFont_ZELKO), 0);
    }
    if (items > 0) show_status();
}

void MainWnd_DropFiles(HDROP hDrop) {
    // A running job still uses the lists: a drop that arrives meanwhile is released unused.
    if (jobrunning) {
        if (hDrop != handle) DragFinish(hDrop);
        return;
    }
    if (hDrop == handle) return;
    if (handle) DragFinish(handle);
    handle = hDrop;
    stopbutton = 0;
    syori = stopflag = 0;
    openzelflag = 0;
    dragflag = 1;
    selection_reset();
    UINT n = DragQueryFileA(hDrop, 0xFFFFFFFF, NULL, 0);
    int items = 0;
    for (UINT i = 0; i < n; i++) {
        // A name that does not fit in a path buffer is refused, never cut.
        UINT len = DragQueryFileA(hDrop, i, NULL, 0);
        if (len == 0 || len >= PF_MAX_PATH) continue;
        DragQueryFileA(hDrop, i, filepath, PF_MAX_PATH);
        selection_add(items++);
    }
    selection_decide_mode();
    decrypt_button_font(zelfileflag ? hFont_ZELKO : hFont_zelko);
    EnableWindow(GetDlgItem(hMainWnd, ID_PASS2), !zelfileflag);
    EnableWindow(GetDlgItem(hMainWnd, ID_ENCRYPT), !zelfileflag);
    show_status();
}
