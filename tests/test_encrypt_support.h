// Helpers for the encryptor, naming, progress and wipe tests: a folder listing, a job-state reset,
// and an independent reader that deciphers an entry with the cipher core directly, so the byte
// layout can be checked without the decryptor. Files and folders come from tests/support/fs.h.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "cipher/ransuu.h"
#include "jobs/jobstate.h"
#include "jobs/progress.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "tests/support/fs.h"

namespace enc {

// The whole file, or an empty string when it cannot be read.
inline std::string file_bytes(const std::string &path) {
    std::string bytes;
    if (!read_file(path, &bytes)) bytes.clear();
    return bytes;
}

// The file names in a folder (not "." and "..").
inline std::vector<std::string> list_dir(const std::string &dir) {
    std::vector<std::string> names;
    PfFind s;
    PfFindData d;
    std::string pattern = dir + "*";
    if (pf_find_first(&s, pattern.c_str(), &d)) {
        do
            if (strcmp(d.name, ".") && strcmp(d.name, "..")) names.push_back(d.name);
        while (pf_find_next(&s, &d));
    }
    pf_find_close(&s);
    return names;
}

// A known password block ("password") and clean job state with every option at its default.
inline void reset_job() {
    options_default();
    memset(kagikazu0, 0, sizeof kagikazu0);
    const char pw[] = "password";
    for (size_t i = 0; i < strlen(pw); i++) kagikazu0[i / 4] |= (uint32_t)(unsigned char)pw[i] << (8 * (i % 4));
    syori = stopflag = 0;
    stopbutton = passwordflag = openzelflag = 0;
    nprogress = kaisuu = count = 0;
    filename[0] = '\0';
    pf_fail_write_after = 0;
    pf_fail_open_write = 0;
    pf_fail_flush = 0;
    pf_after_read = nullptr;
    wipekept = 0;
}

// One entry as read back by deciphering it with the cipher core.
struct Entry {
    uint32_t random[8];
    uint32_t header[8];
    uint32_t attr[8];
    std::string name;
    std::string body;                  // the file's bytes (inflated when compressed)
    size_t body_blocks = 0;      // blocks the body takes in the file
    size_t stream_bytes = 0;     // compressed: length of the zlib stream
    std::string stream;          // compressed: the deciphered blocks the stream was read from
    size_t end = 0;              // offset just after the entry
};

inline uint32_t word_at(const std::string &s, size_t at) {
    const unsigned char *p = (const unsigned char *)&s[at];
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Deciphers the entry starting at `at`. Bodies are taken as the header describes them: stored,
// ceil(size / 32) blocks; compressed, blocks fed to inflate until the stream ends.
inline ::testing::AssertionResult read_entry(const std::string &file, size_t at, Entry *e) {
    auto need = [&](size_t n) { return at + n <= file.size(); };
    if (!need(64)) return ::testing::AssertionFailure() << "no room for an entry at " << at;
    uint32_t key[40], inv[40], chain[8];
    load_block((const unsigned char *)&file[at], e->random);
    kagikazusakusei(e->random, key, inv, 2);
    memcpy(chain, e->random, sizeof chain);
    at += 32;
    auto next = [&](uint32_t w[8]) {
        load_block((const unsigned char *)&file[at], w);
        Rfukugou(w, chain, key, inv);
        at += 32;
    };
    next(e->header);
    if (e->header[4] == 0) {
        if (!need(32)) return ::testing::AssertionFailure() << "no attribute block";
        next(e->attr);
    }
    uint32_t name_length = e->header[2];
    if (name_length == 0 || name_length > 260) return ::testing::AssertionFailure() << "name_length " << name_length;
    unsigned char name[288];
    for (uint32_t k = 0; k < (name_length + 31) / 32; k++) {
        if (!need(32)) return ::testing::AssertionFailure() << "name cut short";
        uint32_t w[8];
        next(w);
        store_block(w, name + 32 * k);
    }
    if (name[name_length - 1] != 0) return ::testing::AssertionFailure() << "stored name lacks its NUL";
    e->name.assign((const char *)name, name_length - 1);
    e->body.clear();
    e->stream.clear();
    e->body_blocks = 0;
    if (e->header[4] == 1) {
        e->end = at;
        return ::testing::AssertionSuccess();
    }
    uint64_t size = (uint64_t)e->header[1] << 32 | e->header[0];
    if (e->header[5] == 0) {
        size_t blocks = (size_t)((size + 31) / 32);
        if (!need(32 * blocks)) return ::testing::AssertionFailure() << "stored body cut short";
        for (size_t k = 0; k < blocks; k++) {
            uint32_t w[8];
            unsigned char b[32];
            next(w);
            store_block(w, b);
            size_t take = (size_t)(size - e->body.size() < 32 ? size - e->body.size() : 32);
            e->body.insert(e->body.end(), b, b + take);
        }
        e->body_blocks = blocks;
    } else {
        z_stream z;
        memset(&z, 0, sizeof z);
        inflateInit(&z);
        unsigned char out[4096];
        int r = Z_OK;
        while (r != Z_STREAM_END) {
            if (!need(32)) {
                inflateEnd(&z);
                return ::testing::AssertionFailure() << "zlib stream cut short";
            }
            uint32_t w[8];
            unsigned char b[32];
            next(w);
            store_block(w, b);
            e->body_blocks++;
            e->stream.append((const char *)b, 32);
            z.next_in = b;
            z.avail_in = 32;
            do {
                z.next_out = out;
                z.avail_out = sizeof out;
                r = inflate(&z, Z_NO_FLUSH);
                if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                    inflateEnd(&z);
                    return ::testing::AssertionFailure() << "inflate error " << r;
                }
                e->body.insert(e->body.end(), out, out + (sizeof out - z.avail_out));
            } while (z.avail_out == 0 && r != Z_STREAM_END);
        }
        e->stream_bytes = z.total_in;
        inflateEnd(&z);
    }
    e->end = at;
    return ::testing::AssertionSuccess();
}

}  // namespace enc
