// The system side of the test file helpers (fs_win32.cpp or fs_posix.cpp); fs.h declares
// remove_tree() and running_under_wine(), which are defined there too.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The system's temporary folder as the core names it, ending in '\'.
bool fs_temp_root(char *out, size_t size);
uint32_t fs_process_id();
