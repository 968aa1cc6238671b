// The scripted window side used by the worker tests.
#include "tests/support/scripted_window.h"

#include "jobs/jobstate.h"

namespace {

int scripted_box(void *ctx, const char *text, const char *caption, WsBoxKind kind) {
    auto *w = static_cast<ScriptedWindow *>(ctx);
    // Each box is recorded before it is answered, with null text or caption stored as empty.
    w->boxes.push_back({text ? text : "", caption ? caption : "", kind});
    // Queued answers are used in order, whatever the kind of box.
    if (!w->answers.empty()) {
        int a = w->answers.front();
        w->answers.pop_front();
        return a;
    }
    // With no answer queued, a conflict cancels, every yes/no kind answers no, and any other kind
    // answers OK.
    switch (kind) {
    case WS_BOX_CONFLICT: return WS_CANCEL;
    case WS_BOX_YESNO_QUESTION:
    case WS_BOX_YESNO_DEFNO:
    case WS_BOX_YESNO_WARNING:
    case WS_BOX_YESNO_PLAIN: return WS_NO;
    default: return WS_OK;
    }
}

void scripted_progress(void *ctx, uint32_t percent, const char *text) {
    auto *w = static_cast<ScriptedWindow *>(ctx);
    w->percents.push_back(percent);
    w->counter_texts.push_back(text ? text : "");
    // -1 turns this off. A value of 30 sets the global stopbutton at the first report of 30 or
    // more, and nothing here clears it.
    if (w->stop_at_percent >= 0 && percent >= (uint32_t)w->stop_at_percent) stopbutton = 1;
}

void scripted_title(void *ctx, const char *text) {
    static_cast<ScriptedWindow *>(ctx)->titles.push_back(text ? text : "");
}

}  // namespace

// The previous window side is saved before being replaced; the destructor restores it, so nested
// objects unwind in reverse order.
ScriptedWindow::ScriptedWindow() : saved_(windowside) {
    windowside = {scripted_box, scripted_progress, scripted_title, this};
}

ScriptedWindow::~ScriptedWindow() { windowside = saved_; }
