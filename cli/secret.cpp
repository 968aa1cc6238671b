// Password intake for the command-line tool. The text is turned into Shift-JIS before the rules
// apply, so the same password gives the same key on Linux and on Windows.
#include "cli/secret.h"

#include <string.h>

#include <string>

#include "cipher/password.h"
#include "cipher/sha256.h"
#include "cli/console.h"
#include "platform/platform.h"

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
    if (confirm && used != 2) return refuse("パスワードは2箇所とも入力してください。", nullptr);
    return 0;
}

// Host text (the locale's encoding) to Shift-JIS; false when a character has no Shift-JIS form.
bool to_sjis(const char *host, char *out, size_t size) { return pf_text_from_host(host, out, size); }

// The first line of the file, without its line end; *too_long when it runs past LINE_MAX bytes.
bool first_line(const char *host_path, std::string *line, bool *too_long) {
    FILE *f = fopen(host_path, "rb");
    if (!f) return false;
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n' && line->size() <= LINE_MAX) line->push_back((char)c);
    bool ok = !ferror(f);
    fclose(f);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    *too_long = line->size() > LINE_MAX;
    return ok;
}

int from_password_file(const char *host_path) {
    std::string line;
    char sjis[LINE_MAX + 1];
    bool too_long = false;
    if (con_arg_unmapped(host_path) || !first_line(host_path, &line, &too_long))
        return refuse("パスワードファイルを読めません: ", host_path);
    if (too_long) return refuse("半角64文字以下のパスワードを入力してください", nullptr);
    if (!to_sjis(line.c_str(), sjis, sizeof sjis))
        return refuse("パスワードに Shift-JIS で表せない文字が含まれています", nullptr);
    int r = check(sjis, "", false);
    memset(sjis, 0, sizeof sjis);   // the password does not outlive the key
    line.assign(line.size(), '\0');
    return r;
}

int from_key_file(const char *host_path) {
    char path[PF_MAX_PATH], text[44];
    if (con_arg_unmapped(host_path) || !pf_path_from_host(host_path, path, sizeof path))
        return refuse("ファイル名を Shift-JIS で表せないか、長すぎます: ", host_path);
    if (digest_text(path, text) != 0) return refuse("エラーが発生しました: ", host_path);
    return check(text, "", false);
}

bool prompt(const char *label, char *host, size_t size) { return con_read_hidden(label, host, size); }

int from_terminal(bool confirm) {
    char host[2][LINE_MAX + 1], sjis[2][LINE_MAX + 1];
    int r = 2;
    memset(host, 0, sizeof host);
    memset(sjis, 0, sizeof sjis);
    if (!con_stdin_is_terminal()) {
        refuse("パスワードを入力してから処理を行って下さい (端末がないときは --password-file か "
               "--key-file で指定します)", nullptr);
        return 2;
    }
    if (!prompt("パスワード: ", host[0], sizeof host[0]) ||
        (confirm && !prompt("パスワード(確認): ", host[1], sizeof host[1]))) {
        r = refuse("パスワードを入力してから処理を行って下さい", nullptr);
    } else if (!to_sjis(host[0], sjis[0], sizeof sjis[0]) ||
               !to_sjis(host[1], sjis[1], sizeof sjis[1])) {
        r = refuse("パスワードに Shift-JIS で表せない文字が含まれています", nullptr);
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
