// The terminal window side: the workers' boxes and progress steps, on a terminal.
#include "cli/side.h"

#include <string.h>

#include "cli/console.h"
#include "platform/platform.h"
#include "platform/winside.h"
#include "cli/messages.h"

namespace {

enum { BAR_WIDTH = 30 };

struct Side {
    bool bar;                   // draw the progress bar
    bool drawn;                 // a bar is on the screen now
    bool ask;                   // questions can be put on the terminal
    CliConflict conflict;
};

Side side;

// The caption is often a path: on Linux show it with '/' as the user typed it.
void put_caption(const char *caption) {
    char host[4 * PF_MAX_PATH];
    if (caption[0] == '\\' && pf_path_to_host(caption, host, sizeof host))
        fputs(host, stderr);
    else
        con_put(stderr, caption);
}

void put_message(const char *text, const char *caption) {
    side_clear_bar();
    con_put(stderr, "zelko: ");
    if (caption && caption[0]) {
        put_caption(caption);
        fputs(": ", stderr);
    }
    con_put(stderr, text);
    fputc('\n', stderr);
}

int ask_conflict() {
    char answer[16];
    con_put(stderr, CLI_ASK_EXISTS);
    fflush(stderr);
    if (!con_read_line(answer, sizeof answer)) return WS_CANCEL;
    if (answer[0] == 'o' || answer[0] == 'O') return WS_YES;
    if (answer[0] == 'r' || answer[0] == 'R') return WS_NO;
    return WS_CANCEL;
}

int ask_yes_no() {
    char answer[16];
    con_put(stderr, CLI_ASK_YES_NO);
    fflush(stderr);
    if (!con_read_line(answer, sizeof answer)) return WS_NO;
    return (answer[0] == 'y' || answer[0] == 'Y') ? WS_YES : WS_NO;
}

int on_box(void *, const char *text, const char *caption, WsBoxKind kind) {
    if (kind == WS_BOX_CONFLICT && side.conflict != CONFLICT_ASK)
        return side.conflict == CONFLICT_OVERWRITE ? WS_YES : WS_NO;
    put_message(text, caption);
    switch (kind) {
    case WS_BOX_CONFLICT:
        if (side.ask) return ask_conflict();
        con_put(stderr, CLI_EXISTS_NO_TERMINAL);
        return WS_CANCEL;
    case WS_BOX_YESNO_QUESTION:
    case WS_BOX_YESNO_DEFNO:
    case WS_BOX_YESNO_WARNING:
    case WS_BOX_YESNO_PLAIN:
        if (side.ask) return ask_yes_no();
        con_put(stderr, CLI_YESNO_NO_TERMINAL);
        return WS_NO;
    default:
        return WS_OK;
    }
}

void draw_bar(uint32_t percent) {
    char bar[BAR_WIDTH + 1];
    uint32_t fill = percent * BAR_WIDTH / 100;
    for (uint32_t i = 0; i < BAR_WIDTH; i++) bar[i] = i < fill ? '#' : '-';
    bar[BAR_WIDTH] = '\0';
    // Fixed width, so each drawing covers the last one without terminal control codes (which
    // older Windows consoles do not take).
    fprintf(stderr, "\r[%s] %3u%%", bar, (unsigned)percent);
    fflush(stderr);
    side.drawn = true;
}

void on_progress(void *, uint32_t percent, const char *) {
    if (side.bar) draw_bar(percent > 100 ? 100 : percent);
}

}  // namespace

void side_install(const CliOptions *o) {
    side.bar = !o->quiet && con_stderr_is_terminal();
    side.drawn = false;
    side.ask = con_stdin_is_terminal();
    side.conflict = o->conflict;
    windowside = {on_box, on_progress, nullptr, nullptr};   // no window title to keep
}

void side_clear_bar() {
    if (!side.drawn) return;
    fprintf(stderr, "\r%*s\r", BAR_WIDTH + 7, "");
    fflush(stderr);
    side.drawn = false;
}
