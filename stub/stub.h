// The self-decrypting program: its globals, its window's controls and the calls between its parts.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "platform/cmdline.h"   // CutCommandLine
#include "platform/platform.h"
#include "stub/controls.h"

// Results of fukugoumain.
enum {
    FUKUGOU_FAILED = 0,     // own file unreadable, or the reading test failed (wrong password)
    FUKUGOU_DONE = 1,       // the container ended cleanly
    FUKUGOU_OWNNAME = 2,    // an entry would overwrite the program itself (the user was told)
    FUKUGOU_DECLINED = 3,   // the user declined to overwrite an existing file
    FUKUGOU_ERROR = 4,      // a short attribute block or a failure inside a body
};

extern char filepath[PF_MAX_PATH];   // the program's own file
extern char drive[PF_MAX_PATH], dir[PF_MAX_PATH], filename[PF_MAX_PATH], ext[PF_MAX_PATH];
extern uint32_t imagelength;   // bytes of this program's image: the container starts there
extern int kakuninflag;        // 1: the password box shows plain text
extern uint32_t kaisuu;        // progress steps since the bar last moved
extern uint32_t count;         // percent shown so far, 0 to 100
extern HWND hMainWnd, hProgBar, hCount;
extern HFONT hFont_MainWnd, hFont_IniWnd, hFont_ZELKO;
extern HBRUSH h3DFaceBrush;

// Start-up pieces (main.cpp).
// Bytes of the running program's image as its PE headers describe it: the end of the section
// whose raw data ends last, which is where anything appended to the file begins. 0 when the
// headers make no sense.
uint32_t selfimage_length();

// The window (window.cpp).
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MainWnd_CommandButton2_Click();
void MainWnd_EditBox1_Change();
void MainWnd_CheckBox0_Click();
void MainWnd_Destroy();
// Reads the password box into kagikazu0: 1, or 0 after telling the user what is wrong.
int passwordget();
// One block of work done; the bar moves one percent every `nprogress` calls, and each move also
// lets waiting window messages run.
void nprogresssyori(uint32_t nprogress);
// n blocks passed over at once: the bar and counter end as after n calls of nprogresssyori, but
// only the calls that move the bar are made (a skipped body may count billions of blocks).
void nprogress_skip(uint64_t n, uint32_t nprogress);

// The decryptor (fukugou.cpp): restores the container that follows the image into the program's
// own folder. Returns one of the FUKUGOU_ codes.
int fukugoumain();
