// The terminal side on Windows: console modes for hidden input, the module path, full paths.
#include "cli/console.h"

#include <windows.h>

#include <shellapi.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "platform/platform.h"
#include "platform/win32/names_win32.h"

// Arguments that have no Shift-JIS form, by address (their shown text could be a real name).
static char **unmapped_args;
static int unmapped_count;

// The ANSI argv would carry best-fit names ("café.txt" as "cafe.txt", perhaps another file):
// the arguments are taken from the wide command line instead. When that cannot be read, argv is
// kept.
void con_args(int *argc, char ***argv) {
    int n = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return;
    char **args = static_cast<char **>(calloc((size_t)n + 1, sizeof(char *)));
    unmapped_args = static_cast<char **>(calloc((size_t)n + 1, sizeof(char *)));
    if (!args || !unmapped_args) {
        LocalFree(wide);
        return;
    }
    for (int i = 0; i < n; i++) {
        size_t size = 2 * wcslen(wide[i]) + 1;   // at most two bytes per character
        size_t shown = 9 * wcslen(wide[i]) + 1;  // "[U+XXXXX]" per character
        args[i] = static_cast<char *>(malloc(shown));
        if (!args[i]) {
            LocalFree(wide);
            return;   // argv kept; what was made stays allocated until the end
        }
        if (pfw_name_from_wide(wide[i], args[i], size) != PFW_NAME_OK) {
            pfw_name_for_display(wide[i], args[i], shown);
            unmapped_args[unmapped_count++] = args[i];
        }
    }
    LocalFree(wide);
    *argc = n;
    *argv = args;
}

bool con_arg_unmapped(const char *arg) {
    for (int i = 0; i < unmapped_count; i++)
        if (unmapped_args[i] == arg) return true;
    return false;
}

static bool is_console(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool con_stdin_is_terminal() { return is_console(STD_INPUT_HANDLE); }
bool con_stderr_is_terminal() { return is_console(STD_ERROR_HANDLE); }

bool con_read_hidden(const char *prompt, char *out, size_t size) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved;
    bool restore = GetConsoleMode(in, &saved) != 0;
    if (restore)
        SetConsoleMode(in, saved & ~(DWORD)ENABLE_ECHO_INPUT);
    con_put(stderr, prompt);
    fflush(stderr);
    bool ok = con_read_line(out, size);
    if (restore) {
        SetConsoleMode(in, saved);
        fputc('\n', stderr);   // the Enter key was not echoed either
    }
    return ok;
}

bool con_self_path(char *out, size_t size) {
    DWORD n = GetModuleFileNameA(nullptr, out, (DWORD)size);
    return n > 0 && n < size;
}

// Position just past the last character of `s` that is not a separator, stepping over
// double-byte characters so that a trail byte 0x5C is never taken for '\'.
static size_t end_without_separators(const char *s) {
    size_t keep = 0, i = 0;
    while (s[i]) {
        unsigned char c = (unsigned char)s[i];
        size_t step = (pf_is_lead_byte(c) && s[i + 1]) ? 2 : 1;
        if (step == 2 || (c != '\\' && c != '/'))
            keep = i + step;
        i += step;
    }
    return keep;
}

bool con_full_path(const char *host, char *out, size_t size) {
    if (con_arg_unmapped(host)) return false;
    DWORD n = GetFullPathNameA(host, (DWORD)size, out, nullptr);
    if (n == 0 || n >= size)
        return false;
    size_t keep = end_without_separators(out);
    // Keep the separator of a drive root ("C:\") and of a bare root.
    if (keep == 2 && out[1] == ':')
        keep = out[2] ? 3 : 2;
    if (keep == 0 && out[0])
        keep = 1;
    out[keep] = '\0';
    return true;
}

static void (*interrupt_fn)();
static volatile LONG interrupts;
static HANDLE job_done;   // set once the job has stopped and removed its temporary

// Console events arrive on a thread of their own. After a close, logoff or shutdown event the
// system ends the process as soon as the handler returns (at the latest after its own time-out),
// so the handler asks the job to stop and waits until it has cleaned up.
static BOOL WINAPI on_ctrl(DWORD type) {
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
        if (interrupt_fn)
            interrupt_fn();
        if (job_done)
            WaitForSingleObject(job_done, 30000);
        return TRUE;
    }
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    if (InterlockedIncrement(&interrupts) > 1)
        return FALSE;   // the second Ctrl+C ends the process
    if (interrupt_fn)
        interrupt_fn();
    return TRUE;
}

void con_on_interrupt(void (*fn)()) {
    interrupt_fn = fn;
    if (!job_done)
        job_done = CreateEventA(NULL, TRUE, FALSE, NULL);
    SetConsoleCtrlHandler(on_ctrl, TRUE);
}

void con_job_done() {
    if (job_done)
        SetEvent(job_done);
}
