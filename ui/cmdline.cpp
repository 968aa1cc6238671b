// The pending selection's intake: the paths given on the command line at window creation, and
// files dropped on the window.
#include "ui/ui.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "jobs/driver.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "platform/win32/names_win32.h"
#include "platform/winside.h"
#include "ui/messages.h"
#include "ui/windowside.h"

namespace {

// Names refused at intake because they have no Shift-JIS form: each one is an item the walk could
// not take (counted as failed by the job that uses the selection), and one box names them.
struct Refused {
    char names[1024];   // one name per line
    size_t used;
    bool cut;           // names left out for want of room, shown as one "..." line
    uint32_t count;
};

void refused_reset(Refused *r) {
    r->names[0] = 0;
    r->used = 0;
    r->cut = false;
    r->count = 0;
}

void refused_add(Refused *r, const char *shown) {
    skipsuu++;
    r->count++;
    size_t n = strlen(shown);
    if (!r->cut && r->used + n + 1 + sizeof "..." <= sizeof r->names) {
        memcpy(r->names + r->used, shown, n);
        r->used += n;
        r->names[r->used++] = '\n';
        r->names[r->used] = 0;
    } else if (!r->cut) {
        memcpy(r->names + r->used, "...", sizeof "...");
        r->used += sizeof "..." - 1;
        r->cut = true;
    }
}

void refused_show(const Refused *r) {
    if (r->count > 0) refused_names_box(r->names);
}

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
    if (total > 1) snprintf(out, size, UI_SELECTION_SUMMARY, name, ext, total);
    else snprintf(out, size, "%s%s", name, ext);
}

void decrypt_button_font(HFONT font) {
    // Disabling and enabling the button around the change makes it repaint in the new font.
    HWND button = GetDlgItem(hMainWnd, ID_DECRYPT);
    EnableWindow(button, FALSE);
    SendMessageA(button, WM_SETFONT, (WPARAM)font, TRUE);
    EnableWindow(button, TRUE);
}

CutResult CutCommandLineW(const wchar_t *src, char *dst, int *pos, char *shown, size_t shown_size) {
    int last = static_cast<int>(wcslen(src)) - 1;
    if (*pos > last) return CUT_END;
    wchar_t token[PF_MAX_PATH];
    bool quoted = false;
    int len = 0;   // characters of the token, also those that did not fit
    while (*pos <= last) {
        wchar_t c = src[*pos];
        (*pos)++;
        if (c == L'"') {
            quoted = !quoted;
        } else if (c == L' ' && !quoted) {
            if (len > 0) break;
        } else {
            if (len < PF_MAX_PATH - 1) token[len] = c;
            len++;
        }
    }
    dst[0] = 0;
    if (shown_size > 0) shown[0] = 0;
    // Every character takes at least one byte: more characters than a path has bytes never fit.
    if (len > PF_MAX_PATH - 1) return CUT_TOO_LONG;
    token[len] = 0;
    switch (pfw_name_from_wide(token, dst, PF_MAX_PATH)) {
    case PFW_NAME_OK: return CUT_TOKEN;
    case PFW_NAME_TOO_LONG: return CUT_TOO_LONG;
    default: break;
    }
    pfw_name_for_display(token, shown, shown_size);
    return CUT_UNMAPPED;
}

void refused_names_box(const char *names) {
    char text[1200];
    snprintf(text, sizeof text, UI_NAMES_UNMAPPED, names);
    ws_box(text, UI_NOTICE, WS_BOX_WARNING);
}

void MainWnd_CommandLine() {
    int pos = 0;
    char token[PF_MAX_PATH], shown[PF_MAX_PATH];
    CutCommandLineW(commandline, token, &pos, shown, sizeof shown);   // the program itself
    selection_begin();
    Refused refused;
    refused_reset(&refused);
    CutResult r;
    while ((r = CutCommandLineW(commandline, token, &pos, shown, sizeof shown)) != CUT_END) {
        if (r == CUT_TOO_LONG) continue;   // longer than any path: refused rather than cut
        if (r == CUT_UNMAPPED) {
            refused_add(&refused, shown);
            continue;
        }
        selection_add(token);
    }
    int items = selection_end();
    HWND decrypt = GetDlgItem(hMainWnd, ID_DECRYPT);
    if (zelfileflag) {
        SendMessageA(decrypt, WM_SETFONT, (WPARAM)hFont_ZELKO, 0);
        EnableWindow(GetDlgItem(hMainWnd, ID_PASS2), FALSE);
        EnableWindow(GetDlgItem(hMainWnd, ID_ENCRYPT), FALSE);
    } else {
        SendMessageA(decrypt, WM_SETFONT, (WPARAM)(filesuu > 0 ? hFont_zelko : hFont_ZELKO), 0);
    }
    if (items > 0) show_status();
    refused_show(&refused);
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
    selection_begin();
    Refused refused;
    refused_reset(&refused);
    UINT n = DragQueryFileW(hDrop, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < n; i++) {
        // The wide name, taken only in its exact Shift-JIS form: the ANSI one may be a best-fit
        // name of another file. A name that does not fit in a path buffer is refused, never cut.
        WCHAR wide[PF_MAX_PATH];
        char shown[PF_MAX_PATH];
        UINT len = DragQueryFileW(hDrop, i, NULL, 0);
        if (len == 0 || len >= PF_MAX_PATH) continue;
        DragQueryFileW(hDrop, i, wide, PF_MAX_PATH);
        PfwNameResult r = pfw_name_from_wide(wide, filepath, PF_MAX_PATH);
        if (r == PFW_NAME_UNMAPPED) {
            pfw_name_for_display(wide, shown, sizeof shown);
            refused_add(&refused, shown);
        }
        if (r != PFW_NAME_OK) continue;
        selection_add(filepath);
    }
    selection_end();
    decrypt_button_font(zelfileflag ? hFont_ZELKO : hFont_zelko);
    EnableWindow(GetDlgItem(hMainWnd, ID_PASS2), !zelfileflag);
    EnableWindow(GetDlgItem(hMainWnd, ID_ENCRYPT), !zelfileflag);
    show_status();
    refused_show(&refused);
}
