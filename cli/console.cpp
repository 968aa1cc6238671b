// Host-encoded output and core paths, the same on both systems.
#include "cli/console.h"

#include <string.h>

#include <vector>

#include "platform/platform.h"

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

const char *con_core_path(const char *arg, char *path) {
    char host[4 * PF_MAX_PATH + 1], wide[4 * PF_MAX_PATH + 1];
    if (con_arg_unmapped(arg)) return "ファイル名を Shift-JIS で表せません";
    if (!con_full_path(arg, host, sizeof host)) return "パスが長すぎます (260バイトまで)";
    if (pf_path_from_host(host, path, PF_MAX_PATH)) return nullptr;
    // Converted into a larger buffer it fits: the name is fine, the path is too long.
    if (pf_path_from_host(host, wide, sizeof wide)) return "パスが長すぎます (260バイトまで)";
    return "ファイル名を Shift-JIS で表せません";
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
