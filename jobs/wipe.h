// Secure erase: overwrite a file with generator output `randomflag` times, cut it and delete it.
#pragma once

#include "platform/platform.h"

enum { WIPE_QUIET = 0, WIPE_COUNTED = 4 };

// How one pass covers a file of `size` bytes: `groups` writes of a whole chunk, one write of
// `rest` whole blocks, one write of the `tail` bytes of the last partial block.
struct WipeLayout {
    uint64_t groups;
    uint32_t rest;
    uint32_t tail;
};
WipeLayout wipe_layout(uint64_t size);

// Wipes and deletes `path`. In WIPE_COUNTED mode the file is an erase-job item and raises one of
// `syori` / `stopflag`. Returns 1 when the file is gone, 0 otherwise. A link, and a file that has
// other hard links, are refused before anything is opened: a warning box says why, the file
// stays, and in WIPE_COUNTED mode `stopflag` is raised (a quiet caller counts the 0 it gets).
int filesakujyo(const char *path, int mode);
// The clean-up path of a failed output: closes both files, wipes and deletes `outpath`, and
// raises `stopflag`.
void zelkosyuuryou(PfFile *in, PfFile *out, const char *outpath);
