// Bounded copies into fixed path buffers: an over-long result fails instead of being cut.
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
