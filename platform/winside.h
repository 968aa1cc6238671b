// The few calls the file workers make into the window side: message boxes, the progress display
// and the window title. The main program fills `windowside` with real windows; the command-line
// tool with terminal prompts; tests with scripted answers. With nothing installed every box
// answers with its safe default (OK, No, or stop at a name conflict).
#pragma once

#include <stdint.h>

enum WsBoxKind {
    WS_BOX_WARNING,          // OK, warning icon
    WS_BOX_INFO,             // OK, information icon
    WS_BOX_PLAIN,            // OK, no icon
    WS_BOX_YESNO_QUESTION,   // Yes/No, question icon
    WS_BOX_YESNO_DEFNO,      // Yes/No, question icon, No is the default button
    WS_BOX_YESNO_WARNING,    // Yes/No, warning icon
    WS_BOX_YESNO_PLAIN,      // Yes/No, no icon
    WS_BOX_CONFLICT,         // the three-way name-conflict box: 上書き / 別名保存 / 処理中止
};

// Answers carry the Win32 button ids.
enum WsAnswer {
    WS_OK = 1,
    WS_CANCEL = 2,   // also "処理中止" and a box closed without a choice
    WS_YES = 6,      // also "上書き"
    WS_NO = 7,       // also "別名保存"
};

struct WindowSide {
    // Shows a box with Shift-JIS text and caption; returns a WsAnswer.
    int (*box)(void *ctx, const char *text, const char *caption, WsBoxKind kind);
    // The progress bar moved to `percent` (0 resets it); `text` is the counter text ("  7％").
    // The window side also empties its message queue here, so a stop request can arrive.
    void (*progress)(void *ctx, uint32_t percent, const char *text);
    // The main window's title.
    void (*title)(void *ctx, const char *text);
    void *ctx;
};

extern WindowSide windowside;

int ws_box(const char *text, const char *caption, WsBoxKind kind);
void ws_progress(uint32_t percent, const char *text);
void ws_title(const char *text);
