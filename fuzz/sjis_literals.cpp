// Build helper of the fuzz build: copies a UTF-8 source file, rewriting every non-ASCII character
// inside a plain string or character literal as octal escapes of its Shift-JIS (CP932) bytes.
// Clang has no -fexec-charset=CP932, so this gives the fuzzed code the very bytes the GCC builds
// put in their literals. u8, u, U and L literals and comments are copied unchanged.
//   sjis_literals IN OUT
//   sjis_literals --check FILE...   fails naming each file that holds such a literal (the
//                                   sources the fuzz build compiles as they stand)
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

bool read_all(const char *path, std::string *out) {
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool write_all(const char *path, const std::string &data) {
    FILE *f = fopen(path, "wb");
    if (!f) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// A run of non-ASCII UTF-8 bytes as Shift-JIS octal escapes ("\202\240"); octal escapes stop
// after three digits, so a following digit or letter is never swallowed.
bool escape_sjis(iconv_t cd, const std::string &utf8, std::string *out) {
    std::string in = utf8;
    char sjis[1024];
    char *ip = &in[0], *op = sjis;
    size_t il = in.size(), ol = sizeof sjis;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || il != 0) return false;
    for (char *p = sjis; p < op; p++) {
        char e[8];
        snprintf(e, sizeof e, "\\%03o", (unsigned char)*p);
        *out += e;
    }
    return true;
}

bool ident_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The encoding prefix written just before the quote at `q` ("", "u8", "L", "R", "u8R", ...).
std::string prefix_before(const std::string &s, size_t q) {
    size_t b = q;
    while (b > 0 && ident_char(s[b - 1])) b--;
    return s.substr(b, q - b);
}

// Copies the literal opened by the quote at s[i] into out, converting it; returns the index
// after its closing quote, or npos on an unterminated literal or an unconvertible character.
size_t copy_literal(iconv_t cd, const std::string &s, size_t i, std::string *out) {
    char quote = s[i];
    *out += quote;
    i++;
    while (i < s.size() && s[i] != quote) {
        if (s[i] == '\n') return std::string::npos;
        if (s[i] == '\\' && i + 1 < s.size()) {
            out->append(s, i, 2);
            i += 2;
            continue;
        }
        if ((unsigned char)s[i] < 0x80) {
            *out += s[i++];
            continue;
        }
        size_t j = i;
        while (j < s.size() && (unsigned char)s[j] >= 0x80) j++;
        if (!escape_sjis(cd, s.substr(i, j - i), out)) return std::string::npos;
        i = j;
    }
    if (i >= s.size()) return std::string::npos;
    *out += quote;
    return i + 1;
}

// Copies from s[i] up to and including `end`; returns the index after it (or the end of s).
size_t copy_until(const std::string &s, size_t i, const char *end, std::string *out) {
    size_t e = s.find(end, i);
    e = e == std::string::npos ? s.size() : e + strlen(end);
    out->append(s, i, e - i);
    return e;
}

bool convert(iconv_t cd, const std::string &s, std::string *out, size_t *bad) {
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            i = copy_until(s, i, "\n", out);
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = copy_until(s, i, "*/", out);
        } else if (c == '"' || (c == '\'' && !(i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9'))) {
            std::string prefix = prefix_before(s, i);
            if (!prefix.empty() && prefix.back() == 'R') {   // raw literals: left as written
                size_t open = s.find('(', i);
                std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                i = copy_until(s, i, close.c_str(), out);
            } else if (prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L") {
                size_t e = i + 1;
                while (e < s.size() && s[e] != c) e += s[e] == '\\' ? 2 : 1;
                e = e < s.size() ? e + 1 : s.size();
                out->append(s, i, e - i);
                i = e;
            } else {
                size_t e = copy_literal(cd, s, i, out);
                if (e == std::string::npos) {
                    *bad = i;
                    return false;
                }
                i = e;
            }
        } else {
            *out += c;
            i++;
        }
    }
    return true;
}

// Every file given must convert to itself: a non-ASCII literal there would reach the fuzzed code
// as UTF-8 bytes instead of the shipped Shift-JIS ones.
int check(int count, char **paths, iconv_t cd) {
    int found = 0;
    for (int i = 0; i < count; i++) {
        std::string src, dst;
        size_t bad = 0;
        if (!read_all(paths[i], &src)) {
            fprintf(stderr, "sjis_literals: cannot read %s: %s\n", paths[i], strerror(errno));
            found++;
        } else if (!convert(cd, src, &dst, &bad) || dst != src) {
            fprintf(stderr, "%s: a non-ASCII literal outside texts/messages.cpp\n", paths[i]);
            found++;
        }
    }
    return found ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && strcmp(argv[1], "--check") == 0) {
        iconv_t cd = iconv_open("CP932", "UTF-8");
        if (cd == (iconv_t)-1) {
            fprintf(stderr, "sjis_literals: no UTF-8 to CP932 conversion\n");
            return 1;
        }
        int rc = check(argc - 2, argv + 2, cd);
        iconv_close(cd);
        return rc;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: sjis_literals IN OUT\n");
        return 2;
    }
    std::string src, dst;
    if (!read_all(argv[1], &src)) {
        fprintf(stderr, "sjis_literals: cannot read %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) {
        fprintf(stderr, "sjis_literals: no UTF-8 to CP932 conversion\n");
        return 1;
    }
    size_t bad = 0;
    bool ok = convert(cd, src, &dst, &bad);
    iconv_close(cd);
    if (!ok) {
        size_t line = 1;
        for (size_t k = 0; k < bad; k++) line += src[k] == '\n';
        fprintf(stderr, "%s:%zu: literal without a Shift-JIS form or not closed\n", argv[1], line);
        return 1;
    }
    // Written under a temporary name and renamed, so a failed run leaves no half file.
    std::string tmp = std::string(argv[2]) + ".tmp";
    if (!write_all(tmp.c_str(), dst) || rename(tmp.c_str(), argv[2]) != 0) {
        fprintf(stderr, "sjis_literals: cannot write %s\n", argv[2]);
        remove(tmp.c_str());
        return 1;
    }
    return 0;
}
