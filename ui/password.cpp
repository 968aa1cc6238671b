// The password boxes: reading them for a job, the strength meter, the Caps Lock warning, the
// show-password toggle and the password made from a key file.
#include "ui/ui.h"

#include <string.h>

#include "cipher/password.h"
#include "cipher/sha256.h"
#include "jobs/sha256_file.h"
#include "cipher/strength.h"
#include "jobs/filelist.h"
#include "jobs/jobstate.h"
#include "ui/windowside.h"
#include "platform/winside.h"
#include "settings/options.h"
#include "texts/messages.h"
#include "ui/messages.h"

namespace {

// Reads a password box: at most PASSWORD_FIELD_MAX bytes and the terminating zero.
void read_box(int id, char (&text)[PASSWORD_FIELD_MAX + 1]) {
    memset(text, 0, sizeof text);
    GetDlgItemTextA(hMainWnd, id, text, sizeof text);
}

void capslock_warning(const char *caption) {
    if (GetKeyState(VK_CAPITAL) & 1) ws_box(UI_CAPSLOCK_OFF, caption, WS_BOX_PLAIN);
}

}  // namespace

int passwordget() {
    char first[PASSWORD_FIELD_MAX + 1], second[PASSWORD_FIELD_MAX + 1];
    read_box(ID_PASS1, first);
    memset(second, 0, sizeof second);
    if (!zelfileflag) read_box(ID_PASS2, second);
    const char *message = nullptr;
    int used = passwordcheck(first, second, zelfileflag != 0, &message);
    if (used == 0) ws_box(message, MSG_CONFIRM_CAPTION, WS_BOX_INFO);
    return used;
}

void MainWnd_EditBox1_Change() {
    capslock_warning(UI_CAPSLOCK_ON);
    char text[PASSWORD_FIELD_MAX + 1];
    read_box(ID_PASS1, text);
    const char *meter = "";
    password_strength(text, &meter);
    SetDlgItemTextA(hMainWnd, ID_LABEL, meter);
}

void MainWnd_EditBox2_Change() { capslock_warning(UI_CAPSLOCK_ON_SECOND); }

void MainWnd_CheckBox0_Click(HWND hwnd) {
    char first[PASSWORD_FIELD_MAX + 1], second[PASSWORD_FIELD_MAX + 1];
    read_box(ID_PASS1, first);
    read_box(ID_PASS2, second);
    kakuninflag = kakuninflag == 0 ? 1 : 0;
    WPARAM mask = kakuninflag ? 0 : '*';
    // Writing the text back repaints the box in its new style.
    SendDlgItemMessageA(hwnd, ID_PASS1, EM_SETPASSWORDCHAR, mask, 0);
    SetDlgItemTextA(hwnd, ID_PASS1, first);
    SendDlgItemMessageA(hwnd, ID_PASS2, EM_SETPASSWORDCHAR, mask, 0);
    SetDlgItemTextA(hwnd, ID_PASS2, second);
}

void MainWnd_CommandButton5_Click() {
    if (archivefilepath[0] == 0) {
        ws_box(UI_NO_FILE, UI_NOTICE, WS_BOX_PLAIN);
        return;
    }
    char text[50] = {};
    if (digest_text(archivefilepath, text) != 0) {
        ws_box(UI_ERROR, UI_FAILED, WS_BOX_PLAIN);
        return;
    }
    SetDlgItemTextA(hMainWnd, ID_PASS1, text);
    SetDlgItemTextA(hMainWnd, ID_PASS2, text);
}
