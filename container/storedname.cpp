// Screening of stored names: a name read from a container is joined to the output folder only when
// it stays inside that folder and names something the file system can take as it is.
#include "container/storedname.h"

#include <string.h>

#include "platform/platform.h"

namespace {

// Trail bytes of a Shift-JIS double-byte character. A lead byte followed by anything else is
// refused: the system would decode such a pair differently from this scan, and the second byte
// could then turn into a separator the scan never saw.
bool is_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Characters Windows refuses in a name. ':' also covers drives and alternate data streams; '/'
// would be taken as a separator by the system.
bool is_forbidden_char(unsigned char c) {
    return c < 0x20 || c == ':' || c == '/' || c == '*' || c == '?' || c == '"' || c == '<' ||
           c == '>' || c == '|';
}

bool same_ascii_nocase(const char *a, size_t n, const char *b) {
    if (strlen(b) != n) return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'a' && x <= 'z') x = (unsigned char)(x - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The system maps these names to devices in every folder, whatever their extension.
bool is_device_name(const char *comp, size_t len) {
    size_t base = 0;
    while (base < len && comp[base] != '.') base++;
    while (base > 0 && comp[base - 1] == ' ') base--;   // "CON .txt" is still the console
    static const char *const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char *d : fixed)
        if (same_ascii_nocase(comp, base, d)) return true;
    if (base == 4 && comp[3] >= '1' && comp[3] <= '9' &&
        (same_ascii_nocase(comp, 3, "COM") || same_ascii_nocase(comp, 3, "LPT")))
        return true;
    return false;
}

// One path component between separators. Empty components (a leading '\', "\\", a trailing '\')
// are refused, and so is one ending in a dot or a space: the system drops those characters, so
// ".", "..", "... " and "a." never name what they seem to.
bool component_ok(const char *comp, size_t len) {
    if (len == 0) return false;
    char last = comp[len - 1];
    if (last == '.' || last == ' ') return false;
    return !is_device_name(comp, len);
}

// Checks the NUL-terminated name byte by byte, stepping over double-byte characters.
bool name_ok(const char *name) {
    const char *comp = name;
    size_t i = 0;
    for (;;) {
        unsigned char c = (unsigned char)name[i];
        if (c == 0 || c == '\\') {
            if (!component_ok(comp, (size_t)(name + i - comp))) return false;
            if (c == 0) return true;
            comp = name + i + 1;
            i++;
        } else if (pf_is_lead_byte(c)) {
            if (!is_trail_byte((unsigned char)name[i + 1])) return false;
            i += 2;
        } else if (is_forbidden_char(c)) {
            return false;
        } else {
            i++;
        }
    }
}

}  // namespace

bool storedname_ok(const char *name) {
    size_t n = strlen(name);
    return n > 0 && n < PF_MAX_PATH && name_ok(name);   // room for the NUL
}

bool storedname_join(const char *dir, const unsigned char *name, uint32_t name_length, char *out) {
    // The writer counts the NUL in name_length; a name whose NUL is missing is not a name.
    if (name_length < 2 || name_length > PF_MAX_PATH) return false;
    const void *nul = memchr(name, 0, name_length);
    if (!nul) return false;
    const char *text = (const char *)name;
    if (text[0] == 0) return false;
    if (!name_ok(text)) return false;
    char joined[PF_MAX_PATH];
    if (!pf_strcpy(joined, sizeof joined, dir)) return false;
    if (!pf_strcat(joined, sizeof joined, text)) return false;
    memcpy(out, joined, strlen(joined) + 1);
    return true;
}
