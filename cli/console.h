// The terminal side of the command-line tool: host-encoded output, hidden input, the program's
// own path, and host paths made absolute and turned into the core's form. One implementation per system (console_posix.cpp, console_win32.cpp).
#pragma once

#include <stddef.h>
#include <stdio.h>

// The program's arguments in the host's form. On Windows they are read from the wide command line
// and converted to Shift-JIS exactly; an argument without that form is replaced by its shown form
// (see con_arg_unmapped). Elsewhere argv is kept as it is.
void con_args(int *argc, char ***argv);
// True for an argument that con_args could not convert: it names no file and is only shown.
bool con_arg_unmapped(const char *arg);
// Standard input / standard error is an interactive terminal.
bool con_stdin_is_terminal();
bool con_stderr_is_terminal();
// Writes Shift-JIS text in the host's encoding (UTF-8 on Linux; the Windows console takes the
// ANSI code page bytes as they are). Text without a host form is written with its bytes escaped.
void con_put(FILE *f, const char *sjis);
// Shows the Shift-JIS `prompt` on stderr and reads one line from standard input (a terminal)
// without echoing it; the line end is removed. Echo goes off before the prompt appears, so an
// answer typed as soon as it shows is neither echoed nor lost. False at the end of input or when
// the line does not fit in `size` bytes.
bool con_read_hidden(const char *prompt, char *out, size_t size);
// Reads one line from standard input, echoed; the line end is removed. False at the end of input.
bool con_read_line(char *out, size_t size);
// The running program's own file, as a host path. False when it cannot be found.
bool con_self_path(char *out, size_t size);
// `host` made absolute against the current folder, "." and ".." resolved and trailing separators
// removed (the root kept). False when it does not fit in `size` bytes.
bool con_full_path(const char *host, char *out, size_t size);
// Calls `fn` on the first interrupt: Ctrl+C, and whatever else ends the program from outside
// (SIGTERM, SIGHUP, SIGQUIT on Linux; a closed console, a logoff or a shutdown on Windows), so
// that the job stops and removes its temporary. A second Ctrl+C ends the process as usual.
void con_on_interrupt(void (*fn)());
// Tells the interrupt handling that the job has stopped and cleaned up. Windows ends the process
// as soon as a close, logoff or shutdown handler returns, so that handler waits for this.
void con_job_done();
// A path argument made absolute and turned into the core's form (Shift-JIS, '\', at most
// PF_MAX_PATH bytes) in `path`. Null when it worked, else the Shift-JIS reason it did not.
const char *con_core_path(const char *arg, char *path);
