// Running the built command-line tool as a separate process from a test, on Linux (fork/exec)
// and under Wine (CreateProcessW), with files in a private folder. Paths here are host paths:
// UTF-8 on Linux, the ANSI code page (Shift-JIS) on Windows; the *_utf8 helpers take UTF-8 on
// both, for names that the ANSI code page cannot hold.
#pragma once

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

// Text as the tool prints it: UTF-8 on Linux, Shift-JIS bytes on Windows (the sources are
// compiled to Shift-JIS, so a plain literal already is).
#ifdef _WIN32
#define HOST(s) s
#else
#define HOST(s) u8##s
#endif

// The folder separator, and the line end of the tool's text output (Windows text mode).
#ifdef _WIN32
inline const std::string SEP = "\\", EOL = "\r\n";
#else
inline const std::string SEP = "/", EOL = "\n";
#endif

struct CliRun {
    int status = -1;
    std::string out, err;
};

inline std::string read_file(const std::string &path) {
    std::string data;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    fclose(f);
    return data;
}

inline bool write_file(const std::string &path, const std::string &data) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

inline bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline long long mtime_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_mtime : -1;
}

// What differs between the systems: folders, times, temporary folders, running the program and
// UTF-8 names.
#ifdef _WIN32
#include "tests/test_cli_process_win32.h"
#else
#include "tests/test_cli_process_posix.h"
#endif

// Files named by UTF-8 paths on either system.
inline bool write_file_utf8(const std::string &path, const std::string &data) {
    FILE *f = open_utf8(path, "wb");
    if (!f) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

inline std::string read_file_utf8(const std::string &path) {
    FILE *f = open_utf8(path, "rb");
    if (!f) return "<missing>";
    std::string data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    fclose(f);
    return data;
}
