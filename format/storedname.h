// Screening of names read from a container before anything is written under them.
#pragma once

#include <stdint.h>

// Joins the output folder `dir` (ending in '\') and the stored name `name` (its `name_length`
// bytes as read, NUL included) into `out` (PF_MAX_PATH bytes). Refuses, returning false, a name
// that could write outside `dir` or that the system cannot take: empty, no NUL within its
// length, absolute, with a drive, UNC or "\\?\" prefix, a ".." component, a colon, a reserved
// device name, or a joined path over 260 bytes. The scan steps over double-byte characters.
bool storedname_join(const char *dir, const unsigned char *name, uint32_t name_length, char *out);
// The same screen for a name the encryptor is about to store (NUL-terminated, without the
// folder): a name refused here could never be decrypted.
bool storedname_ok(const char *name);
// Why the stored name (its `name_length` bytes as read) would be refused by storedname_join
// whatever the folder: a short Shift-JIS text, or null when the name itself is fine.
const char *storedname_problem(const unsigned char *name, uint32_t name_length);
