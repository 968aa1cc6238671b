// The main window program: control ids, window-side globals and every handler of the main
// window and the settings window.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <stdint.h>

#include "platform/cmdline.h"   // CutCommandLine

// Control ids. 1032 is the digest button in the main window and the pass-count box in the
// settings window.
enum ControlId {
    ID_ENTER = 1,             // Enter through the dialog-key handling
    ID_ESCAPE = 2,            // Escape through the dialog-key handling
    ID_ENCRYPT = 1000,
    ID_DECRYPT = 1001,
    ID_PASS1 = 1002,
    ID_LABEL = 1003,          // password label and strength meter
    ID_PROGBAR = 1004,        // job-time progress bar
    ID_PASS2 = 1005,
    ID_PERCENT = 1006,        // job-time percentage counter
    ID_SETTINGS = 1007,
    ID_SHOWPASS = 1008,
    ID_INI_ASAKUJYO = 1009,
    ID_INI_FSAKUJYO = 1010,
    ID_INI_PASSLABEL = 1011,
    ID_INI_FOLDER = 1012,
    ID_INI_FILE = 1013,
    ID_INI_OPEN = 1014,
    ID_INI_EXTNOTE = 1015,
    ID_INI_ZEL = 1016,
    ID_INI_BMP = 1017,
    ID_INI_EXE = 1018,
    ID_INI_EXTLABEL = 1019,
    ID_STATUS = 1020,
    ID_STOP = 1021,           // job-time stop button
    ID_INI_END = 1022,
    ID_INI_KANREN = 1023,
    ID_INI_OKURU = 1024,
    ID_INI_ZENMEN = 1025,
    ID_INI_SAVE = 1026,
    ID_INI_CANCEL = 1027,
    ID_INI_HELP = 1028,
    ID_INI_ASSYUKU = 1029,
    ID_INI_ARCHIVE = 1030,
    ID_ERASE = 1031,
    ID_DIGEST = 1032,         // main window: password from a key file
    ID_INI_PASSCOUNT = 1032,  // settings window: wipe passes, one digit
    ID_INI_TIMESTAMP = 1033,
};

extern const char MAINWND_TITLE[];   // "Zelko ver.1.95"

// Windows, fonts and brush; fonts and brush live from start-up to shutdown.
extern HWND hIniWnd;
extern HFONT hFont_MainWnd, hFont_ZELKO, hFont_zelko, hFont_DOUSA, hFont_IniWnd;
extern HBRUSH h3DFaceBrush;

// Window state.
extern int editbox;             // password box that had the focus last: 1 or 2
extern OPENFILENAMEA ofn;       // the shared open-file request
extern HDROP handle;            // the pending drop, released once a job took it (0: none)
extern int dragflag;            // 0 until a drop or the first list job: a list is the command line's
extern int jobrunning;          // 1 while a job handler runs (drops are refused, a close deferred)
extern int closepending;        // a close arrived while a job or the settings window ran
extern const wchar_t *commandline; // the (wide) command line that window creation reads

// Start-up and shutdown.
HWND initial();
// Start-up as the program file `program` (a full Shift-JIS path, empty when it has none) on the
// wide command line `cmdline` (tests).
HWND initial_from(const char *program, const wchar_t *cmdline);
void MainWnd_Create(HWND hwnd);
void MainWnd_Destroy();
void mainwnd_topmost(int on);   // into or out of the topmost band, without moving
void MainWnd_CommandLine();

// Handlers of the main window.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MainWnd_DropFiles(HDROP hDrop);
bool MainWnd_Close();
BOOL MainWnd_QueryEndSession();   // the answer to WM_QUERYENDSESSION
void MainWnd_EndSession(bool ending);
void MainWnd_CommandButton1_Click();   // encrypt
void MainWnd_CommandButton2_Click();   // decrypt
void MainWnd_CommandButton3_Click();   // settings window
void MainWnd_CommandButton4_Click();   // erase
void MainWnd_CommandButton5_Click();   // password from a key file
void MainWnd_StopButton_Click();
void MainWnd_EditBox1_Change();
void MainWnd_EditBox2_Change();
void MainWnd_CheckBox0_Click(HWND hwnd);
void MainWnd_FocusPassword();

// Jobs.
void buttonsyori(int mode);
void siyoufuka();
void siyouka();
int passwordget();

// The settings window.
LRESULT CALLBACK IniWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void intIniWnd();
void enddialog(HWND hwnd, int code);
void help();

// The command line's next token, by CutCommandLine's rules (blanks separate, quotes group), read
// from the wide command line and converted to Shift-JIS exactly into `dst` (PF_MAX_PATH bytes).
// CUT_UNMAPPED leaves `shown` naming it.
CutResult CutCommandLineW(const wchar_t *src, char *dst, int *pos, char *shown, size_t shown_size);
// One box naming the items (Shift-JIS text, one per line) refused for want of a Shift-JIS form.
void refused_names_box(const char *names);

// Shared helpers of the handlers.
void selection_status_text(char *out, size_t size);
void decrypt_button_font(HFONT font);
