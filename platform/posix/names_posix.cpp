// Shift-JIS core names <-> UTF-8 host names for the POSIX stand-in, and the code page 932
// lead-byte test. A name that has no exact form on the other side is refused, never mangled.
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <string.h>

#include "platform/posix/posix_internal.h"

namespace {

// Converts all of `in`; false when a character has no exact form in the target, the input is
// malformed, or the result and its NUL do not fit in `size` bytes.
bool convert(const char *to, const char *from, const char *in, char *out, size_t size) {
    if (size == 0) return false;
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return false;
    char *ip = const_cast<char *>(in);
    size_t il = strlen(in);
    char *op = out;
    size_t ol = size - 1;
    // A non-zero count means characters were replaced by look-alikes: no exact form.
    bool ok = iconv(cd, &ip, &il, &op, &ol) == 0 && il == 0 &&
              iconv(cd, nullptr, nullptr, &op, &ol) == 0;
    iconv_close(cd);
    *(ok ? op : out) = '\0';
    return ok;
}

// Names must also come back unchanged: code page 932 gives some characters two codes (NEC and
// IBM rows) and maps some host characters onto others ('¥' onto '\'), and either would make two
// different names meet.
bool convert_exactly(const char *to, const char *from, const char *in, char *out, size_t size) {
    char back[PF_HOST_MAX];
    if (!convert(to, from, in, out, size)) return false;
    if (convert(from, to, out, back, sizeof back) && strcmp(back, in) == 0) return true;
    out[0] = '\0';
    return false;
}

// Swaps one separator for the other in place, stepping over double-byte characters.
void swap_separators(char *s, char from, char to) {
    for (; *s; s++) {
        if (pf_is_lead_byte((unsigned char)*s) && s[1]) {
            s++;
            continue;
        }
        if (*s == from) *s = to;
    }
}

}  // namespace

bool pf_is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool pf_path_to_host(const char *path, char *out, size_t size) {
    char sjis[PF_MAX_PATH];
    if (!pf_strcpy(sjis, sizeof sjis, path)) return false;
    swap_separators(sjis, '\\', '/');
    return convert_exactly("UTF-8", "CP932", sjis, out, size);
}

bool pf_path_from_host(const char *host, char *out, size_t size) {
    // A '\' inside a host name would turn into a separator in the core.
    if (strchr(host, '\\')) return false;
    if (!convert_exactly("CP932", "UTF-8", host, out, size)) return false;
    swap_separators(out, '/', '\\');
    return true;
}

bool pf_host_path(const char *path, char *host) {
    if (pf_path_to_host(path, host, PF_HOST_MAX)) return true;
    errno = EINVAL;
    return false;
}

bool pf_core_name(const char *host_name, char *out, size_t size) {
    return !strchr(host_name, '\\') && convert_exactly("CP932", "UTF-8", host_name, out, size);
}

// The terminal is taken to speak UTF-8, as every current Linux desktop does.
bool pf_text_to_host(const char *sjis, char *out, size_t size) {
    return convert("UTF-8", "CP932", sjis, out, size);
}

bool pf_text_from_host(const char *host, char *out, size_t size) {
    return convert("CP932", "UTF-8", host, out, size);
}

bool pf_text_from_utf8(const char *utf8, char *out, size_t size) {
    return convert_exactly("CP932", "UTF-8", utf8, out, size);
}

void pf_clear_error() { errno = 0; }

// strerror speaks the C library's locale: English unless the program chose another, and then
// UTF-8, which is turned into Shift-JIS like any host text.
void pf_error_text(char *out, size_t size) {
    int code = errno;
    if (size == 0) return;
    out[0] = '\0';
    if (code == 0) return;
    const char *text = strerror(code);
    if (!pf_text_from_host(text, out, size)) snprintf(out, size, "errno %d", code);
}
