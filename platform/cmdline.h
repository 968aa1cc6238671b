// The command-line tokenizer shared by the main program and the self-decrypting program.
#pragma once

#include "platform/platform.h"

// Copies the next blank-separated, optionally quoted token of `src` from byte offset *pos into
// `dst` (PF_MAX_PATH bytes) and advances *pos. Returns 1 for a token, 0 when nothing is left, and
// 2 for a token too long for a path: it is consumed and `dst` is left empty (never cut).
int CutCommandLine(const char *src, char *dst, int *pos);
