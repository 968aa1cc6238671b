// Password intake for the command-line tool. The text is turned into Shift-JIS before the rules
// apply, so the same password gives the same key on Linux and on Windows.
#include "cli/secret.h"

#include <string.h>

#include <string>

#include "cipher/password.h"
#include "cipher/sha256.h"
#include "jobs/sha256_file.h"
#include "cli/console.h"
#include "platform/platform.h"
#include "cli/messages.h"
#include "texts/messages.h"

namespace {

enum { LINE_MAX = 1024 };   // far above the 64-byte limit: a longer line is refused by length

int refuse(const char *message, const char *arg) {
    con_put(stderr, "zelko: ");
    con_put(stderr, message);
    if (arg) fputs(arg, stderr);
    fputc('\n', stderr);
    return 2;
}

// Applies the length rules to one or two Shift-JIS texts; fills kagikazu0 when they pass.
int check(const char *first, const char *second, bool confirm) {
    const char *message = nullptr;
    int used = passwordcheck(first, second, !confirm, &message);
    if (used == 0) return refuse(message, nullptr);
    if (confirm && used != 2) return refuse(CLI_PASSWORD_TWICE, nullptr);
    return 0;
}

// Host text (the locale's encoding) to Shift-JIS; false when a character has no Shift-JIS form.
bool to_sjis(const char *host, char *out, size_t size) { return pf_text_from_host(host, out, size); }

enum LineResult { LINE_OK, LINE_UNREADABLE, LINE_TOO_LONG, LINE_HAS_NUL };

// The first line of the file, without its line end. Only a file on a disk is read: a named pipe
// or a device would give nothing or block the read forever.
LineResult first_line(const char *host_path, std::string *line) {
    char path[PF_MAX_PATH];
    unsigned char buf[256];
    PfFile f;
    if (!pf_path_from_host(host_path, path, sizeof path) || !pf_open(&f, path, PF_OPEN_READ))
        return LINE_UNREADABLE;
    if (!pf_is_disk_file(&f)) {
        pf_close(&f);
        return LINE_UNREADABLE;
    }
    bool end = false;
    // A BOM and a CR LF may come on top of the longest line that is taken.
    while (!end && line->size() <= LINE_MAX + 5) {
        uint32_t got = pf_read(&f, buf, sizeof buf);
        for (uint32_t i = 0; i < got && !end; i++) {
            if (buf[i] == '\n') end = true;
            else line->push_back((char)buf[i]);
        }
        if (got < sizeof buf) end = true;
    }
    pf_close(&f);
    memset(buf, 0, sizeof buf);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    if (line->size() > LINE_MAX) return LINE_TOO_LONG;
    // A NUL would end the password there, and the rest of the line would silently not count.
    if (line->find('\0') != std::string::npos) return LINE_HAS_NUL;
    return LINE_OK;
}

// Whether `s` is well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool is_utf8(const std::string &s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = (unsigned char)s[i];
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                   : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; k++) {
            unsigned char t = (unsigned char)s[i + k];
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// The line as Shift-JIS, read the same way on every system: text that is valid UTF-8 (after an
// optional BOM) is UTF-8, anything else is already Shift-JIS. ASCII reads the same either way.
bool line_to_sjis(const std::string &line, char *out, size_t size) {
    static const char BOM[] = "\xEF\xBB\xBF";
    bool bom = line.compare(0, 3, BOM) == 0;
    std::string text = bom ? line.substr(3) : line;
    bool ok = is_utf8(text) ? pf_text_from_utf8(text.c_str(), out, size)
                            : !bom && pf_strcpy(out, size, text.c_str());
    text.assign(text.size(), '\0');
    return ok;
}

int from_password_file(const char *host_path) {
    std::string line;
    char sjis[LINE_MAX + 1];
    int r = 2;
    if (con_arg_unmapped(host_path))
        return refuse(CLI_PASSWORD_FILE_UNREADABLE, host_path);
    switch (first_line(host_path, &line)) {
    case LINE_UNREADABLE:
        r = refuse(CLI_PASSWORD_FILE_NOT_REGULAR, host_path);
        break;
    case LINE_TOO_LONG: r = refuse(MSG_PASSWORD_TOO_LONG, nullptr); break;
    case LINE_HAS_NUL:
        r = refuse(CLI_PASSWORD_FILE_NUL, host_path);
        break;
    case LINE_OK:
        if (!line_to_sjis(line, sjis, sizeof sjis))
            r = refuse(CLI_PASSWORD_NOT_SJIS, nullptr);
        else
            r = check(sjis, "", false);
        break;
    }
    memset(sjis, 0, sizeof sjis);   // the password does not outlive the key
    line.assign(line.size(), '\0');
    return r;
}

int from_key_file(const char *host_path) {
    char path[PF_MAX_PATH], text[44];
    if (con_arg_unmapped(host_path) || !pf_path_from_host(host_path, path, sizeof path))
        return refuse(CLI_KEY_FILE_NAME, host_path);
    if (digest_text(path, text) != 0) return refuse(CLI_ERROR_AT, host_path);
    return check(text, "", false);
}

bool prompt(const char *label, char *host, size_t size) { return con_read_hidden(label, host, size); }

int from_terminal(bool confirm) {
    char host[2][LINE_MAX + 1], sjis[2][LINE_MAX + 1];
    int r = 2;
    memset(host, 0, sizeof host);
    memset(sjis, 0, sizeof sjis);
    if (!con_stdin_is_terminal()) {
        refuse(CLI_PASSWORD_NO_TERMINAL, nullptr);
        return 2;
    }
    if (!prompt(CLI_PROMPT_PASSWORD, host[0], sizeof host[0]) ||
        (confirm && !prompt(CLI_PROMPT_CONFIRM, host[1], sizeof host[1]))) {
        r = refuse(MSG_PASSWORD_EMPTY, nullptr);
    } else if (!to_sjis(host[0], sjis[0], sizeof sjis[0]) ||
               !to_sjis(host[1], sjis[1], sizeof sjis[1])) {
        r = refuse(CLI_PASSWORD_NOT_SJIS, nullptr);
    } else {
        r = check(sjis[0], sjis[1], confirm);
    }
    memset(host, 0, sizeof host);   // the typed text does not outlive the key
    memset(sjis, 0, sizeof sjis);
    return r;
}

}  // namespace

int secret_obtain(const CliOptions *o, bool confirm) {
    if (o->password_file) return from_password_file(o->password_file);
    if (o->key_file) return from_key_file(o->key_file);
    return from_terminal(confirm);
}
