// The encryptor: one input file becomes one output container, or one more entry of an open one.
#pragma once

#include "platform/platform.h"

// Encrypts the file named by `filepath` into its own output (.zel, .bmp or .exe by `extflag`).
// Raises exactly one of `syori` / `stopflag`.
void zelkosyori();
// Appends one file entry for `filepath`, storing the name in `filename`, at the end of the open
// output. On failure it runs the clean-up path on `outpath` (the output is closed and removed).
// Raises exactly one of `syori` / `stopflag`. It never wipes the source: zelkosyori does that
// once its output is in place, and a bundle's sources are wiped after the bundle is committed.
void zelkomain(const char *outpath, PfFile *out);
// Writes the decryption stub image at the current position of the output. When the program
// carries no stub image (after a warning box naming it) or a read or write fault hits the copy,
// it closes `out` and returns false, so that the entries after it fail through the clean-up
// path (counted) and output_commit refuses it: no .exe is ever written without its stub.
bool zelkopre(PfFile *out);

// The source `in`, read to its end, is still what it was when its reading began: the same size
// and last-write time, and nothing left to read after it. A source that changed meanwhile would
// be stored incomplete (and then perhaps wiped).
bool source_unchanged(PfFile *in, uint64_t size, const PfTimes *start);

// The decryptor's stored-name screen, applied to `name` before it is stored: a refused name gets
// a warning box (caption `path`) and raises `stopflag`. True when the name may be stored.
bool storedname_screen(const char *name, const char *path);

// Every output is written under a temporary name beside its target and moved into place only
// when complete, so a failed job never costs a file that existed before it.
// Creates a new, empty temporary file beside `target` (its name goes to `temp`, PF_MAX_PATH
// bytes) and opens it in `out`. False when no such file can be made; nothing is counted.
bool output_begin(const char *target, char *temp, PfFile *out);
// Flushes and closes `out`, then replaces `target` with `temp` (a read-only target is made
// writable first). On failure (also when `out` was already closed by a fault) the temporary
// file is wiped and removed, the target is left as it was, and `stopflag` is raised.
bool output_commit(const char *temp, const char *target, PfFile *out);
