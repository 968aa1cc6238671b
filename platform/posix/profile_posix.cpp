// Profile (initialisation) files for the POSIX stand-in, read and written by the rules Windows'
// profile functions follow for our use: "[section]" lines, "key=value" lines, names compared
// without regard to ASCII case, values trimmed of blanks, CRLF or LF line ends. A write keeps
// every other line as it was and replaces the file in one step, so a failed write leaves the old
// file whole.
#include <stdlib.h>
#include <string.h>

#include "platform/posix/posix_internal.h"

namespace {

// Profile files are small; anything bigger is not one of ours.
const uint64_t MAX_PROFILE = 16u << 20;

struct Span {
    const char *p;
    size_t n;
};

struct Line {
    size_t start, end, next;   // text [start, end) without its line end; next line at `next`
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

Span trim(Span s) {
    while (s.n && is_blank(s.p[0])) s.p++, s.n--;
    while (s.n && is_blank(s.p[s.n - 1])) s.n--;
    return s;
}

Span span_of(const char *s) { return trim(Span{s, strlen(s)}); }

bool next_line(const char *d, size_t len, size_t pos, Line *l) {
    if (pos >= len) return false;
    size_t e = pos;
    while (e < len && d[e] != '\n') e++;
    l->start = pos;
    l->next = e < len ? e + 1 : len;
    if (e > pos && d[e - 1] == '\r') e--;
    l->end = e;
    return true;
}

// Offset of the first `c` in s that is not the second byte of a double-byte character, or s.n.
size_t find_char(Span s, char c) {
    for (size_t i = 0; i < s.n; i++) {
        if (pf_is_lead_byte((unsigned char)s.p[i]) && i + 1 < s.n) i++;
        else if (s.p[i] == c) return i;
    }
    return s.n;
}

// Equal without regard to ASCII case; double-byte characters must match exactly.
bool same_name(Span a, Span b) {
    return a.n == b.n && pf_name_compare(a.p, a.n, b.p, b.n) == 0;
}

enum LineKind { LINE_OTHER, LINE_SECTION, LINE_KEY };

LineKind classify(const char *d, const Line &l, Span *name, Span *value) {
    Span s = trim(Span{d + l.start, l.end - l.start});
    if (s.n && s.p[0] == '[') {
        Span inner{s.p + 1, s.n - 1};
        *name = trim(Span{inner.p, find_char(inner, ']')});
        return LINE_SECTION;
    }
    size_t eq = find_char(s, '=');
    if (eq == s.n) return LINE_OTHER;
    *name = trim(Span{s.p, eq});
    *value = trim(Span{s.p + eq + 1, s.n - eq - 1});
    return LINE_KEY;
}

// The whole file in a heap block (free it); a missing file reads as empty.
bool load(const char *file, char **data, size_t *len) {
    *data = nullptr;
    *len = 0;
    PfFile f;
    uint64_t size = 0;
    if (!pf_open(&f, file, PF_OPEN_READ)) return !pf_exists(file);
    bool ok = pf_size(&f, &size) && size <= MAX_PROFILE;
    if (ok) ok = (*data = static_cast<char *>(malloc(size + 1))) != nullptr;
    if (ok) ok = pf_read(&f, *data, (uint32_t)size) == size;
    pf_close(&f);
    if (!ok) {
        free(*data);
        *data = nullptr;
        return false;
    }
    *len = (size_t)size;
    return true;
}

// Where a section and a key sit in the file. Offsets are SIZE_MAX when not found.
struct Place {
    size_t section_start = SIZE_MAX;   // the "[section]" line
    size_t section_end = SIZE_MAX;     // the next section's line, or the end of the file
    size_t content_end = SIZE_MAX;     // just after the section's last non-blank line
    bool content_has_eol = true;       // that line ends with a line end
    Line key = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    Span value = {nullptr, 0};
};

Place locate(const char *d, size_t len, Span section, Span key) {
    Place pl;
    bool inside = false;
    Line l;
    for (size_t pos = 0; next_line(d, len, pos, &l); pos = l.next) {
        Span name, value;
        LineKind kind = classify(d, l, &name, &value);
        if (kind == LINE_SECTION) {
            if (inside) {
                pl.section_end = l.start;
                return pl;
            }
            if (pl.section_start == SIZE_MAX && same_name(name, section)) {
                inside = true;
                pl.section_start = l.start;
                pl.content_end = l.next;
                pl.content_has_eol = l.next > l.end;
            }
            continue;
        }
        if (!inside) continue;
        if (trim(Span{d + l.start, l.end - l.start}).n) {
            pl.content_end = l.next;
            pl.content_has_eol = l.next > l.end;
        }
        if (kind == LINE_KEY && pl.key.start == SIZE_MAX && same_name(name, key)) {
            pl.key = l;
            pl.value = value;
        }
    }
    if (inside) pl.section_end = len;
    return pl;
}

// Copies `value` into out, cut to fit without splitting a double-byte character.
uint32_t copy_value(Span value, char *out, uint32_t size) {
    size_t n = 0;
    while (n < value.n) {
        size_t step = (pf_is_lead_byte((unsigned char)value.p[n]) && n + 1 < value.n) ? 2 : 1;
        if (n + step > (size_t)size - 1) break;
        n += step;
    }
    memcpy(out, value.p, n);
    out[n] = '\0';
    return (uint32_t)n;
}

bool has_line_break(const char *s) { return s && strpbrk(s, "\r\n") != nullptr; }

// A growing text; `ok` turns false when memory runs out and stays false.
struct Text {
    char *p = nullptr;
    size_t n = 0, cap = 0;
    bool ok = true;
};

void add(Text *t, const char *s, size_t n) {
    if (!t->ok || n == 0) return;
    if (t->n + n > t->cap) {
        size_t cap = (t->n + n) * 2 + 64;
        char *p = static_cast<char *>(realloc(t->p, cap));
        if (!p) {
            t->ok = false;
            return;
        }
        t->p = p;
        t->cap = cap;
    }
    memcpy(t->p + t->n, s, n);
    t->n += n;
}

void add_str(Text *t, const char *s) { add(t, s, strlen(s)); }

// Writes `text` beside `file` and moves it over `file` in one step.
bool store(const char *file, const Text &text) {
    char tmp[PF_MAX_PATH];
    if (!pf_strcpy(tmp, sizeof tmp, file) || !pf_strcat(tmp, sizeof tmp, ".new~")) return false;
    PfFile f;
    if (!pf_open(&f, tmp, PF_OPEN_TRUNCATE)) return false;
    bool ok = pf_write(&f, text.p, (uint32_t)text.n) == text.n && pf_flush(&f);
    pf_close(&f);
    if (ok) ok = pf_replace(tmp, file);
    if (!ok) pf_delete(tmp);
    return ok;
}

// The new file text: the key's line replaced, removed (value null) or added, or the section
// removed (key null). Returns false when nothing needs to change.
bool edit(const char *d, size_t len, const char *section, const char *key, const char *value,
          Text *out) {
    Place pl = locate(d, len, span_of(section), key ? span_of(key) : Span{"", 0});
    // New lines follow the file's own line ends; a new file gets CRLF, as Windows writes it.
    const char *eol = (memchr(d, '\n', len) && !memmem(d, len, "\r\n", 2)) ? "\n" : "\r\n";
    bool found_section = pl.section_start != SIZE_MAX, found_key = pl.key.start != SIZE_MAX;
    if (!key || !value) {
        if (!key ? !found_section : !found_key) return false;
        size_t from = !key ? pl.section_start : pl.key.start;
        size_t to = !key ? pl.section_end : pl.key.next;
        add(out, d, from);
        add(out, d + to, len - to);
        return true;
    }
    if (found_key) {
        add(out, d, pl.key.start);
    } else if (found_section) {
        add(out, d, pl.content_end);
        if (!pl.content_has_eol) add_str(out, eol);
    } else {
        add(out, d, len);
        if (len && d[len - 1] != '\n') add_str(out, eol);
        add_str(out, "[");
        add_str(out, section);
        add_str(out, "]");
        add_str(out, eol);
    }
    add_str(out, key);
    add_str(out, "=");
    add_str(out, value);
    if (found_key) {
        add(out, d + pl.key.end, len - pl.key.end);   // the old line's own line end
    } else {
        add_str(out, eol);
        if (found_section) add(out, d + pl.content_end, len - pl.content_end);
    }
    return true;
}

// A name that could not be read back as the same section or key is refused: one holding a line
// end or its closing character, or a key that would read as a section line.
bool valid_name(const char *name, char stop) {
    if (!name || has_line_break(name)) return false;
    Span s = span_of(name);
    return s.n && find_char(s, stop) == s.n && (stop != '=' || s.p[0] != '[');
}

}  // namespace

uint32_t pf_profile_get(const char *section, const char *key, const char *def, char *out,
                        uint32_t size, const char *file) {
    if (size == 0) return 0;
    // Like Windows, the default loses its trailing blanks only.
    Span value = {def ? def : "", def ? strlen(def) : 0};
    while (value.n && is_blank(value.p[value.n - 1])) value.n--;
    char *d = nullptr;
    size_t len = 0;
    if (section && key && load(file, &d, &len)) {
        Place pl = locate(d, len, span_of(section), span_of(key));
        if (pl.key.start != SIZE_MAX) value = pl.value;
    }
    uint32_t n = copy_value(value, out, size);
    free(d);
    return n;
}

bool pf_profile_set(const char *section, const char *key, const char *value, const char *file) {
    if (!valid_name(section, ']') || (key && !valid_name(key, '=')) || has_line_break(value))
        return false;
    char *d = nullptr;
    size_t len = 0;
    if (!load(file, &d, &len)) return false;
    Text text;
    bool ok = true;
    if (edit(d ? d : "", len, section, key, value, &text)) ok = text.ok && store(file, text);
    free(d);
    free(text.p);
    return ok;
}
