// Secure erase: overwrite a file with generator output `randomflag` times, cut it and delete it.
#pragma once

#include "platform/platform.h"

enum { WIPE_QUIET = 0, WIPE_COUNTED = 4 };

// Wipes and deletes `path`. In WIPE_COUNTED mode the file is an erase-job item and raises one of
// `syori` / `stopflag`. Returns 1 when the file is gone, 0 otherwise. A link, and a file that has
// other hard links, are refused before anything is opened: a warning box says why, the file
// stays, and `stopflag` is raised in either mode.
int filesakujyo(const char *path, int mode);
// The clean-up path of a failed output: closes both files, wipes and deletes `outpath`, and
// raises `stopflag`.
void zelkosyuuryou(PfFile *in, PfFile *out, const char *outpath);
