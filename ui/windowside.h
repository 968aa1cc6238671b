// The window side on Windows: message boxes owned by the main window, the three-way name-conflict
// box, the progress bar with its percentage counter, and the main window's title.
#pragma once

#include <windows.h>

extern HWND hMainWnd;   // owner of every box; its title shows the item being worked on
extern HWND hProgBar;   // the job's progress bar (range 0-100, step 1), null outside a job
extern HWND hCount;     // the percentage counter beside the bar
extern HHOOK hook;      // the CBT hook, set only while the conflict box is up

// Relabels the conflict box's buttons: Yes "上書き", No "別名保存", Cancel "処理中止".
LRESULT CALLBACK MsgBoxHookProc(int code, WPARAM wParam, LPARAM lParam);
// Makes these the window side that the file workers call.
void windowside_install();
