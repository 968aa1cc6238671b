// The command-line tokenizer shared by the main program and the self-decrypting program.
#pragma once

#include "platform/platform.h"

// Copies the next blank-separated, optionally quoted token of `src` from byte offset *pos into
// `dst` (PF_MAX_PATH bytes) and advances *pos.
enum CutResult {
    CUT_END = 0,        // nothing left
    CUT_TOKEN = 1,      // `dst` holds the token
    CUT_TOO_LONG = 2,   // longer than a path: consumed, `dst` left empty (never cut)
    CUT_UNMAPPED = 3,   // (wide command line only) no Shift-JIS form: consumed, `dst` left empty
};
CutResult CutCommandLine(const char *src, char *dst, int *pos);
