// The command-line tokenizer: blank-separated tokens, quotes grouping, double-byte characters
// kept whole.
#include "platform/cmdline.h"

#include <string.h>

CutResult CutCommandLine(const char *src, char *dst, int *pos) {
    int last = static_cast<int>(strlen(src)) - 1;
    if (*pos > last) return CUT_END;
    memset(dst, 0, PF_MAX_PATH);
    bool quoted = false;
    int len = 0;   // bytes of the token, also those that did not fit
    auto append = [&](char c) {
        if (len < PF_MAX_PATH - 1) dst[len] = c;
        len++;
    };
    while (*pos <= last) {
        unsigned char c = static_cast<unsigned char>(src[*pos]);
        if (pf_is_lead_byte(c)) {
            // A double-byte character is copied whole: its trail byte is never a quote or blank.
            append(static_cast<char>(c));
            if (*pos + 1 <= last) append(src[*pos + 1]);
            *pos += 2;
        } else if (c == '"') {
            quoted = !quoted;
            (*pos)++;
        } else if (c == ' ' && !quoted) {
            (*pos)++;
            if (len > 0) break;
        } else {
            append(static_cast<char>(c));
            (*pos)++;
        }
    }
    // A token cut to fit would name some other file: it is dropped whole.
    if (len > PF_MAX_PATH - 1) {
        memset(dst, 0, PF_MAX_PATH);
        return CUT_TOO_LONG;
    }
    return CUT_TOKEN;
}
