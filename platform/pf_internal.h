// Pieces shared by the two platform implementations; not for the workers.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Creates one folder whose parent exists; true when it exists as a folder afterwards.
bool pf_make_one_dir(const char *path);

// The write fault hook: how many of the n bytes one pf_write may store. Sets *fail when the
// call is the one chosen to fail (it then stores only part of its data, as a full disk does).
uint32_t pf_fault_write_allowance(uint32_t n, bool *fail);
// True when opens for writing are made to fail.
bool pf_fault_open_write();
// True when flushes are made to fail.
bool pf_fault_flush();
// Called after every read with the file just read (the test hook pf_after_read).
void pf_fault_after_read(PfFile *f);
// True when setting a file's times is made to fail.
bool pf_fault_set_times();
// True when the system's random source is made to look unavailable.
bool pf_fault_random();
// True when the tick count is fixed for a test; *ticks then holds it.
bool pf_fault_tick_count(uint32_t *ticks);

// Index of the first byte after the root of `path` ("C:\", "\", "\\server\share\" or nothing).
size_t pf_root_length(const char *path);
// Offset just past the last '\' or '/' of path[0..len), stepping over double-byte characters;
// 0 when there is none.
size_t pf_dir_length(const char *path, size_t len);
