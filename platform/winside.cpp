// Dispatch to the installed window side, with safe defaults when a hook is missing.
#include "platform/winside.h"

// Every hook starts null, so until the window side installs its own, each box gives the default
// below and progress and title calls do nothing.
WindowSide windowside = {nullptr, nullptr, nullptr, nullptr};

int ws_box(const char *text, const char *caption, WsBoxKind kind) {
    if (windowside.box) return windowside.box(windowside.ctx, text, caption, kind);
    // Without a box hook the answer follows the kind alone: the conflict box stops with Cancel,
    // each Yes/No kind declines with No, and every other kind returns OK.
    switch (kind) {
    case WS_BOX_CONFLICT: return WS_CANCEL;
    case WS_BOX_YESNO_QUESTION:
    case WS_BOX_YESNO_DEFNO:
    case WS_BOX_YESNO_WARNING:
    case WS_BOX_YESNO_PLAIN: return WS_NO;
    default: return WS_OK;
    }
}

void ws_progress(uint32_t percent, const char *text) {
    if (windowside.progress) windowside.progress(windowside.ctx, percent, text);
}

void ws_title(const char *text) {
    if (windowside.title) windowside.title(windowside.ctx, text);
}
