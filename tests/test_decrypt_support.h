// Helpers for the decryptor tests: the password block, a clean job state, digests, a listing of
// everything under a folder, and a container writer built straight on the cipher core, so a test
// can write entries with any header, name or body it wants.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "cipher/sha256.h"
#include "jobs/sha256_file.h"
#include "jobs/filelist.h"
#include "format/format.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "jobs/decrypt.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "tests/support/fs.h"
#include "tests/support/entry_writer.h"
#include "tests/support/scripted_window.h"

namespace dec {

// Hex digits (spaces ignored) to bytes.
inline std::string hextobin(const char *hex) {
    std::string out;
    int hi = -1;
    for (const char *p = hex; *p; p++) {
        int v;
        if (*p >= '0' && *p <= '9') v = *p - '0';
        else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
        else continue;
        if (hi < 0) hi = v;
        else {
            out += (char)(hi << 4 | v);
            hi = -1;
        }
    }
    return out;
}

// SHA-256 of a file as the usual 64 lower-case hex digits; "" when it cannot be read.
inline std::string sha256_hex(const std::string &path) {
    uint32_t state[8];
    if (SHA256(path.c_str(), state) != 0) return "";
    char hex[65];
    for (int i = 0; i < 8; i++) snprintf(hex + 8 * i, 9, "%08x", (unsigned)state[i]);
    return hex;
}

// Every file and folder below `dir` (ending in '\'), as paths relative to it, folders with a
// trailing '\', sorted.
inline void list_tree_into(const std::string &dir, const std::string &rel,
                           std::vector<std::string> *out) {
    PfFind s;
    PfFindData d;
    for (bool more = pf_find_first(&s, (dir + rel + "*").c_str(), &d); more;
         more = pf_find_next(&s, &d)) {
        if (!strcmp(d.name, ".") || !strcmp(d.name, "..")) continue;
        if (d.attributes & PF_ATTR_DIRECTORY) {
            out->push_back(rel + d.name + "\\");
            list_tree_into(dir, rel + d.name + "\\", out);
        } else {
            out->push_back(rel + d.name);
        }
    }
    pf_find_close(&s);
}

inline std::vector<std::string> list_tree(const std::string &dir) {
    std::vector<std::string> out;
    list_tree_into(dir, "", &out);
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string file_bytes(const std::string &path) {
    std::string b;
    if (!read_file(path, &b)) return "<unreadable>";
    return b;
}

inline std::string fixture(const char *name) {
    return std::string(ZELKO_FIXTURES) + "\\containers\\" + name;
}

// Every job input the decryptor reads, put back to a fresh job: default options, counters at 0,
// the progress bar made to count calls only (kaisuu then holds the number of steps).
inline void reset_job() {
    options_default();
    syori = 0;
    stopflag = 0;
    stopbutton = 0;
    passwordflag = 0;
    nprogress = 0xFFFFFFFFu;
    kaisuu = 0;
    count = 0;
    pf_fail_write_after = 0;
    pf_fail_open_write = 0;
    pf_fail_set_times = 0;
    timesfailed = 0;
    clear_failreason();
}

// Decrypts `path` as job control would, with `folder` set to its folder.
inline void decrypt(const std::string &path) {
    pf_strcpy(filepath, PF_MAX_PATH, path.c_str());
    foldersakusei();
    fukugousyori();
}

}  // namespace dec
