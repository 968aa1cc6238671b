// The terminal side on Linux: termios for hidden input, /proc for the program's own path.
#include "cli/console.h"

#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"

// The arguments are host (UTF-8) text; names without a Shift-JIS form are refused where they are
// turned into core paths.
void con_args(int *, char ***) {}
bool con_arg_unmapped(const char *) { return false; }

bool con_stdin_is_terminal() { return isatty(0) == 1; }
bool con_stderr_is_terminal() { return isatty(2) == 1; }

bool con_read_hidden(const char *prompt, char *out, size_t size) {
    struct termios saved, quiet;
    bool restore = tcgetattr(0, &saved) == 0;
    if (restore) {
        quiet = saved;
        quiet.c_lflag &= ~(tcflag_t)ECHO;
        quiet.c_lflag |= ECHONL;
        tcsetattr(0, TCSANOW, &quiet);   // TCSANOW: input typed ahead is kept
    }
    con_put(stderr, prompt);
    fflush(stderr);
    bool ok = con_read_line(out, size);
    if (restore) tcsetattr(0, TCSANOW, &saved);
    return ok;
}

bool con_self_path(char *out, size_t size) {
    ssize_t n = readlink("/proc/self/exe", out, size - 1);
    if (n <= 0 || (size_t)n >= size - 1)
        return false;
    out[n] = '\0';
    return true;
}

// Appends the components of `path` to `out` (an absolute path, "/" at least), dropping "." and
// empty components and taking ".." back one level, as the shell shows paths.
static bool append_components(std::string *out, const char *path) {
    const char *p = path;
    while (*p) {
        const char *end = strchr(p, '/');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        std::string part(p, n);
        if (part == "..") {
            size_t cut = out->rfind('/');
            out->resize(cut == 0 ? 1 : cut);
        } else if (!part.empty() && part != ".") {
            if (out->back() != '/') out->push_back('/');
            *out += part;
        }
        p += n;
        if (*p == '/') p++;
    }
    return true;
}

bool con_full_path(const char *host, char *out, size_t size) {
    std::string full = "/";
    if (host[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return false;
        append_components(&full, cwd);
    }
    append_components(&full, host);
    return pf_strcpy(out, size, full.c_str());
}

static void (*interrupt_fn)();

static void on_sigint(int) {
    if (interrupt_fn)
        interrupt_fn();
}

void con_on_interrupt(void (*fn)()) {
    interrupt_fn = fn;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_sigint;
    sa.sa_flags = SA_RESETHAND;   // the second of a kind ends the process
    sigemptyset(&sa.sa_mask);
    // A kill, a closed terminal and Ctrl+\ stop the job as Ctrl+C does, so no temporary (during
    // decryption: partial plaintext) is left behind.
    const int stopping[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int sig : stopping) sigaction(sig, &sa, nullptr);
}

// The main thread cleans up before it exits; there is nobody to tell.
void con_job_done() {}
