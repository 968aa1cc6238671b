// Outputs written under a temporary name beside their target and put in place only when
// complete, so that a failure never costs a file that existed before. Shared by the encryptor,
// the decryptor and the self-decrypting program; it reaches nothing but the platform layer.
#pragma once

#include "platform/platform.h"

// Creates a new, empty temporary file beside `target` (its name goes to `temp`, PF_MAX_PATH
// bytes: the target's name followed by "~zelko-partial-" and six hex digits, or that suffix alone
// in the same folder when the whole does not fit) and opens it in `out`. False when no such file
// can be made.
bool tempfile_begin(const char *target, char *temp, PfFile *out);
// Deletes the newest temporary file that tempfile_begin made, if it is still there, even while
// it is open (it is then gone once its handle closes): for a process about to be ended with a job
// that will never finish.
void tempfile_abandon();
// Replaces `target` (which may exist) with the closed file `temp`. A read-only target is made
// writable for that, and stays read-only when the replacement fails; `temp` is then left as it
// is for the caller to remove.
bool tempfile_replace(const char *temp, const char *target);
