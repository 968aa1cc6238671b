// The key-file digest: SHA-256 of a file read through the platform layer, and the
// key-file password made from it (the file's digest as 43 Base64 characters).
#pragma once

#include <stdint.h>

// Digest of the file at `path` (Windows-shaped Shift-JIS) into state. 0 ok, 1 when the file
// cannot be opened or a read fails.
int SHA256(const char *path, uint32_t state[8]);
// The key-file password: the first 43 Base64 characters of the digest bytes and a NUL.
// 0 ok, 1 failure (text then empty).
int digest_text(const char *path, char text[44]);
