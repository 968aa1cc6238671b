// Host-encoded output and core paths, the same on both systems.
#include "cli/console.h"

#include <string.h>

#include <vector>

#include "platform/platform.h"
#include "cli/messages.h"

void con_put(FILE *f, const char *sjis) {
    // One Shift-JIS byte becomes at most three UTF-8 bytes (half-width katakana).
    size_t n = strlen(sjis);
    std::vector<char> host(3 * n + 1);
    if (pf_text_to_host(sjis, host.data(), host.size())) {
        fputs(host.data(), f);
        return;
    }
    // Not valid Shift-JIS: show the bytes rather than garble the terminal.
    for (const unsigned char *p = (const unsigned char *)sjis; *p; p++) {
        if (*p < 0x80)
            fputc(*p, f);
        else
            fprintf(f, "\\x%02X", *p);
    }
}

void con_put_host_safe(FILE *f, const char *host) {
    for (const unsigned char *p = (const unsigned char *)host; *p; p++) {
        if (*p < 0x20 || *p == 0x7F) {
            fprintf(f, "\\x%02x", *p);
            continue;
        }
#ifndef _WIN32
        // U+0080 to U+009F in UTF-8; on Windows these bytes are Shift-JIS characters.
        if (*p == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) {
            fprintf(f, "\\u%04x", p[1]);
            p++;
            continue;
        }
#endif
        fputc(*p, f);
    }
}

void con_put_safe(FILE *f, const char *sjis) {
    size_t n = strlen(sjis);
    std::vector<char> host(3 * n + 1);
    if (pf_text_to_host(sjis, host.data(), host.size())) {
        con_put_host_safe(f, host.data());
        return;
    }
    for (const unsigned char *p = (const unsigned char *)sjis; *p; p++) {
        if (*p >= 0x20 && *p < 0x7F)
            fputc(*p, f);
        else
            fprintf(f, "\\x%02x", *p);
    }
}

const char *con_core_path(const char *arg, char *path) {
    char host[4 * PF_MAX_PATH + 1], wide[4 * PF_MAX_PATH + 1];
    if (con_arg_unmapped(arg)) return CLI_NAME_NOT_SJIS;
    if (!con_full_path(arg, host, sizeof host)) return CLI_PATH_TOO_LONG;
    if (pf_path_from_host(host, path, PF_MAX_PATH)) return nullptr;
    // Converted into a larger buffer it fits: the name is fine, the path is too long.
    if (pf_path_from_host(host, wide, sizeof wide)) return CLI_PATH_TOO_LONG;
    return CLI_NAME_NOT_SJIS;
}

bool con_read_line(char *out, size_t size) {
    if (!fgets(out, (int)size, stdin))
        return false;
    size_t n = strlen(out);
    if (n > 0 && out[n - 1] == '\n') {
        out[--n] = '\0';
    } else if (!feof(stdin)) {
        // The line did not fit: drop the rest so it is not taken as the next answer.
        int c;
        while ((c = fgetc(stdin)) != EOF && c != '\n') {}
        return false;
    }
    if (n > 0 && out[n - 1] == '\r')
        out[--n] = '\0';
    return true;
}
