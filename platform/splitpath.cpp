// Path splitting shared by both platforms: drive, folder, name and extension of a Shift-JIS path,
// never splitting a double-byte character (many have 0x5C, the '\', as their second byte).
#include <string.h>

#include "platform/pf_internal.h"

namespace {

bool is_separator(unsigned char c) { return c == '\\' || c == '/'; }

bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool has_drive(const char *path) {
    return is_ascii_letter((unsigned char)path[0]) && path[1] == ':';
}

// Offset just past the next separator at or after `i`, or `len` when there is none.
size_t past_next_separator(const char *path, size_t i, size_t len) {
    while (i < len) {
        unsigned char c = (unsigned char)path[i];
        if (pf_is_lead_byte(c) && i + 1 < len) {
            i += 2;
            continue;
        }
        i++;
        if (is_separator(c)) return i;
    }
    return len;
}

void put(char *out, const char *from, size_t n) {
    if (!out) return;
    memcpy(out, from, n);
    out[n] = '\0';
}

}  // namespace

size_t pf_dir_length(const char *path, size_t len) {
    size_t last = 0;
    for (size_t i = 0; i < len; i++) {
        unsigned char c = (unsigned char)path[i];
        if (pf_is_lead_byte(c) && i + 1 < len) {
            i++;
            continue;
        }
        if (is_separator(c)) last = i + 1;
    }
    return last;
}

size_t pf_root_length(const char *path) {
    size_t len = strlen(path);
    if (has_drive(path)) return (len > 2 && is_separator((unsigned char)path[2])) ? 3 : 2;
    if (is_separator((unsigned char)path[0]) && is_separator((unsigned char)path[1])) {
        // A network path: the server and share names belong to the root.
        size_t server_end = past_next_separator(path, 2, len);
        return past_next_separator(path, server_end, len);
    }
    return is_separator((unsigned char)path[0]) ? 1 : 0;
}

void pf_splitpath(const char *path, char *drive, char *dir, char *name, char *ext) {
    put(drive, "", 0);
    put(dir, "", 0);
    put(name, "", 0);
    put(ext, "", 0);
    // Every part must fit an output of PF_MAX_PATH bytes: a longer path is not split at all.
    size_t len = strnlen(path, PF_MAX_PATH);
    if (len >= PF_MAX_PATH) return;

    size_t start = 0;
    if (has_drive(path)) {
        put(drive, path, 2);
        start = 2;
    }
    size_t name_start = start + pf_dir_length(path + start, len - start);
    put(dir, path + start, name_start - start);

    size_t dot = len;
    for (size_t i = name_start; i < len; i++) {
        unsigned char c = (unsigned char)path[i];
        if (pf_is_lead_byte(c) && i + 1 < len) {
            i++;
            continue;
        }
        if (c == '.') dot = i;
    }
    put(name, path + name_start, dot - name_start);
    put(ext, path + dot, len - dot);
}
