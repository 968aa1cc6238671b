// File helpers for the tests of every worker, on both platforms: a temporary folder per test,
// whole-file reads and writes, seeded pseudo-random files and file times, all through the
// platform layer and its Windows-shaped paths.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/platform.h"

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes. Its path is Windows-shaped and ends in '\'; empty when it could not be made.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool ok() const { return path_[0] != '\0'; }
    const char *path() const { return path_; }
    std::string at(const std::string &name) const { return path_ + name; }   // a path inside

private:
    char path_[PF_MAX_PATH];
};

// Writes the file anew with exactly these bytes.
bool write_file(const std::string &path, const std::string &bytes);
// The whole file; false when it cannot be read.
bool read_file(const std::string &path, std::string *bytes);
// n pseudo-random bytes; the same seed gives the same bytes on every platform.
std::string random_bytes(size_t n, uint32_t seed);
// Writes n pseudo-random bytes from `seed` and prints the seed, so a failure can be replayed.
bool write_random_file(const std::string &path, size_t n, uint32_t seed);
// A file's times, read through a file opened for reading / set through one opened for writing.
bool get_file_times(const std::string &path, PfTimes *t);
bool set_file_times(const std::string &path, const PfTimes &t);
// Moves the file's last-write time on by a second through a handle of its own. On Windows only
// the attributes are opened, which a running job holding the file still allows.
bool write_time_one_second_later(const std::string &path);
// Removes the folder `dir` (ending in '\') and everything in it, read-only items included.
bool remove_tree(const std::string &dir);
// True when this Windows program runs under Wine, which keeps no creation time on Linux file
// systems and reports every file as archive. Always false in the native build.
bool running_under_wine();
