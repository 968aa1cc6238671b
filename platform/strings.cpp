// Bounded copies into fixed path buffers (an over-long result fails instead of being cut) and the
// comparison of names as Windows makes it.
#include <string.h>

#include "platform/platform.h"

bool pf_strcpy(char *dst, size_t size, const char *src) {
    size_t n = strlen(src);
    if (n >= size) return false;
    memcpy(dst, src, n + 1);
    return true;
}

bool pf_strcat(char *dst, size_t size, const char *src) {
    size_t have = strnlen(dst, size);
    size_t n = strlen(src);
    if (have >= size || n >= size - have) return false;
    memcpy(dst + have, src, n + 1);
    return true;
}

namespace {
unsigned char fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 32) : c; }
}

int pf_name_compare(const char *a, size_t an, const char *b, size_t bn) {
    for (size_t i = 0;;) {
        unsigned char x = i < an ? (unsigned char)a[i] : 0;
        unsigned char y = i < bn ? (unsigned char)b[i] : 0;
        if (pf_is_lead_byte(x) && x == y) {   // one double-byte character: trail bytes unfolded
            unsigned char tx = i + 1 < an ? (unsigned char)a[i + 1] : 0;
            unsigned char ty = i + 1 < bn ? (unsigned char)b[i + 1] : 0;
            if (tx != ty || tx == 0) return (int)tx - (int)ty;
            i += 2;
            continue;
        }
        if (pf_is_lead_byte(x) || pf_is_lead_byte(y)) return (int)x - (int)y;
        if (fold(x) != fold(y) || x == 0) return (int)fold(x) - (int)fold(y);
        i++;
    }
}
