// Pieces shared by the files of the POSIX stand-in.
#pragma once

#include <stddef.h>
#include <sys/stat.h>

#include "platform/pf_internal.h"

// Host (UTF-8) paths may be up to three times as long as their Shift-JIS form.
enum { PF_HOST_MAX = 4 * PF_MAX_PATH };

// Maps a core path to its host name in a buffer of PF_HOST_MAX bytes; false (errno EINVAL) when
// the path is too long or has no exact host form.
bool pf_host_path(const char *path, char *host);
// Maps one host file name (no '/') to its Shift-JIS form; false when it has none or holds a '\'.
bool pf_core_name(const char *host_name, char *out, size_t size);
// The Windows attribute bits that describe a host file.
uint32_t pf_attributes_of(const struct stat *st);
// The attributes of the entry `host` (relative to the folder `dirfd`, or AT_FDCWD) as Windows
// reports them, a link described as itself; *size (may be null) gets a file's size, 0 for a
// folder or a link. PF_INVALID_ATTRIBUTES when there is no such entry.
uint32_t pf_attributes_at(int dirfd, const char *host, uint64_t *size);
