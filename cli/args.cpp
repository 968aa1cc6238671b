// Parsing of the command line: a command word first, then options and operands in any order.
#include "cli/args.h"

#include <stdlib.h>
#include <string.h>

#include "cli/console.h"

namespace {

enum OptionId {
    OPT_COMPRESS, OPT_BUNDLE, OPT_FORMAT, OPT_STUB, OPT_WIPE, OPT_PASSES, OPT_RANDOM_NAME,
    OPT_KEEP_TIMES, OPT_OUTPUT_DIR, OPT_OVERWRITE, OPT_RENAME, OPT_PASSWORD_FILE, OPT_KEY_FILE,
    OPT_QUIET, OPT_HELP, OPT_THREADS,
};

// Which commands take an option, as bits of 1 << CliCommand.
enum : unsigned {
    E = 1u << CMD_ENCRYPT, D = 1u << CMD_DECRYPT, R = 1u << CMD_ERASE, L = 1u << CMD_LIST,
    G = 1u << CMD_DIGEST, ALL = E | D | R | L | G,
};

struct OptionSpec {
    const char *long_name;
    char short_name;
    bool takes_value;
    unsigned commands;
    OptionId id;
};

const OptionSpec OPTIONS[] = {
    {"compress", 0, false, E, OPT_COMPRESS},
    {"bundle", 0, false, E, OPT_BUNDLE},
    {"format", 0, true, E, OPT_FORMAT},
    {"stub", 0, true, E, OPT_STUB},
    {"wipe", 0, false, E | D, OPT_WIPE},
    {"passes", 0, true, E | D | R, OPT_PASSES},
    {"random-name", 0, false, E, OPT_RANDOM_NAME},
    {"keep-times", 0, false, E, OPT_KEEP_TIMES},
    {"output-dir", 'o', true, E | D, OPT_OUTPUT_DIR},
    {"overwrite", 0, false, E | D, OPT_OVERWRITE},
    {"rename", 0, false, E | D, OPT_RENAME},
    {"password-file", 0, true, E | D | L, OPT_PASSWORD_FILE},
    {"key-file", 0, true, E | D | L, OPT_KEY_FILE},
    {"threads", 0, true, E | D, OPT_THREADS},
    {"quiet", 'q', false, E | D | R, OPT_QUIET},
    {"help", 'h', false, ALL, OPT_HELP},
};

const struct {
    const char *word;
    CliCommand command;
} COMMANDS[] = {
    {"encrypt", CMD_ENCRYPT}, {"decrypt", CMD_DECRYPT}, {"erase", CMD_ERASE},
    {"digest", CMD_DIGEST},   {"list", CMD_LIST},       {"help", CMD_HELP},
};

// "zelko: " + message + the offending argument (host text, printed as given).
int usage_error(const char *message, const char *arg) {
    con_put(stderr, "zelko: ");
    con_put(stderr, message);
    if (arg)
        fputs(arg, stderr);
    fputc('\n', stderr);
    con_put(stderr, "zelko --help で使い方を表示します\n");
    return 2;
}

const OptionSpec *find_option(const char *arg, const char **inline_value) {
    *inline_value = nullptr;
    if (arg[1] != '-') {   // "-o", "-q", "-h"
        if (arg[2] != '\0')
            return nullptr;
        for (const OptionSpec &s : OPTIONS)
            if (s.short_name && s.short_name == arg[1])
                return &s;
        return nullptr;
    }
    const char *name = arg + 2;
    const char *eq = strchr(name, '=');
    size_t len = eq ? (size_t)(eq - name) : strlen(name);
    for (const OptionSpec &s : OPTIONS) {
        if (strlen(s.long_name) == len && strncmp(s.long_name, name, len) == 0) {
            if (eq)
                *inline_value = eq + 1;
            return &s;
        }
    }
    return nullptr;
}

// Stores one option; returns 0 or the usage error's exit status.
int apply_option(CliOptions *o, OptionId id, const char *value) {
    switch (id) {
    case OPT_COMPRESS: o->compress = true; break;
    case OPT_BUNDLE: o->bundle = true; break;
    case OPT_WIPE: o->wipe = true; break;
    case OPT_RANDOM_NAME: o->random_name = true; break;
    case OPT_KEEP_TIMES: o->keep_times = true; break;
    case OPT_QUIET: o->quiet = true; break;
    case OPT_HELP: o->command = CMD_HELP; break;
    case OPT_STUB: o->stub = value; break;
    case OPT_OUTPUT_DIR: o->output_dir = value; break;
    case OPT_PASSWORD_FILE: o->password_file = value; break;
    case OPT_KEY_FILE: o->key_file = value; break;
    case OPT_OVERWRITE: o->conflict = CONFLICT_OVERWRITE; break;
    case OPT_RENAME: o->conflict = CONFLICT_RENAME; break;
    case OPT_FORMAT:
        if (strcmp(value, "zel") == 0) o->format = 1;
        else if (strcmp(value, "bmp") == 0) o->format = 2;
        else if (strcmp(value, "exe") == 0) o->format = 3;
        else return usage_error("--format には zel, bmp, exe のいずれかを指定してください: ", value);
        break;
    case OPT_PASSES:
        if (value[0] < '0' || value[0] > '9' || value[1] != '\0')
            return usage_error("--passes には 0 から 9 の数を指定してください: ", value);
        o->passes = value[0] - '0';
        break;
    case OPT_THREADS: {
        // One or two digits, no leading zero, 1 to 64.
        size_t len = strlen(value);
        bool digits = len >= 1 && len <= 2 && strspn(value, "0123456789") == len && value[0] != '0';
        int n = digits ? atoi(value) : 0;
        if (n < 1 || n > 64)
            return usage_error("--threads には 1 から 64 の数を指定してください: ", value);
        o->threads = n;
        break;
    }
    }
    return 0;
}

// Checks that hold between options once all are read.
int check_combination(const CliOptions *o, bool overwrite, bool rename) {
    if (overwrite && rename)
        return usage_error("--overwrite と --rename は同時に指定できません", nullptr);
    if (o->password_file && o->key_file)
        return usage_error("--password-file と --key-file は同時に指定できません", nullptr);
    if (o->operands.empty())
        return usage_error("ファイルが選択されていません", nullptr);
    if ((o->command == CMD_DIGEST || o->command == CMD_LIST) && o->operands.size() != 1)
        return usage_error("ファイルを1つだけ指定してください", nullptr);
    return 0;
}

}  // namespace

int args_parse(int argc, char **argv, CliOptions *o) {
    if (argc < 2)
        return usage_error("コマンドを指定してください (encrypt, decrypt, erase, digest, list)",
                           nullptr);
    const char *word = argv[1];
    if (strcmp(word, "-h") == 0 || strcmp(word, "--help") == 0) {
        o->command = CMD_HELP;
        return 0;
    }
    if (strcmp(word, "-V") == 0 || strcmp(word, "--version") == 0) {
        o->command = CMD_VERSION;
        return 0;
    }
    for (const auto &c : COMMANDS)
        if (strcmp(c.word, word) == 0)
            o->command = c.command;
    if (o->command == CMD_NONE)
        return usage_error("不明なコマンドです: ", word);
    if (o->command == CMD_HELP)
        return 0;

    bool options_end = false, overwrite = false, rename = false;
    for (int i = 2; i < argc; i++) {
        const char *arg = argv[i];
        if (options_end || arg[0] != '-' || arg[1] == '\0') {
            o->operands.push_back(arg);
            continue;
        }
        if (strcmp(arg, "--") == 0) {
            options_end = true;
            continue;
        }
        const char *value;
        const OptionSpec *s = find_option(arg, &value);
        if (!s)
            return usage_error("不明なオプションです: ", arg);
        if (!(s->commands & (1u << o->command)))
            return usage_error("このコマンドでは使えないオプションです: ", arg);
        if (s->takes_value && !value) {
            if (i + 1 >= argc)
                return usage_error("オプションに値がありません: ", arg);
            value = argv[++i];
        } else if (!s->takes_value && value) {
            return usage_error("このオプションは値をとりません: ", arg);
        }
        overwrite |= s->id == OPT_OVERWRITE;
        rename |= s->id == OPT_RENAME;
        int r = apply_option(o, s->id, value);
        if (r != 0)
            return r;
        if (o->command == CMD_HELP)
            return 0;
    }
    return check_combination(o, overwrite, rename);
}

void args_usage(FILE *f) {
    con_put(f,
        "使い方:\n"
        "  zelko encrypt [オプション] パス...    ファイルやフォルダを暗号化する\n"
        "  zelko decrypt [オプション] パス...    暗号化ファイルを復号化する\n"
        "  zelko erase [オプション] パス...      ファイルやフォルダを消去する (復元できません)\n"
        "  zelko digest ファイル                 ファイルから作ったパスワードを表示する\n"
        "  zelko list [オプション] 暗号化ファイル  中身の一覧を表示する (何も書き込みません)\n"
        "  zelko -V, --version                 バージョンを表示する\n"
        "\n"
        "オプション:\n"
        "  --compress             暗号化時に圧縮する\n"
        "  --bundle               暗号化時にファイルを１つにまとめる\n"
        "  --format zel|bmp|exe   出力の種類 (exe は、自己復号実行ファイルで出力)\n"
#ifdef _WIN32
        "  --stub ファイル         exe の出力に使う自己復号プログラムを含む Zelko.exe\n"
        "                         (既定は、この zelko.exe に含まれているもの)\n"
#else
        "  --stub ファイル         exe の出力に使う Zelko.exe\n"
        "                         (既定は、zelko と同じフォルダの Zelko.exe)\n"
#endif
        "  --wipe                 暗号化後(復号化後)に元のファイルを消去\n"
        "  --passes N             ファイル消去時に乱数を書き込む回数 (0 から 9、既定は 1)\n"
        "  --random-name          暗号ファイル名をでたらめにつける\n"
        "  --keep-times           暗号化ﾌｧｲﾙのFileTimeを元と同じにする\n"
        "  -o, --output-dir フォルダ  ファイルをそのフォルダに作る\n"
        "  --overwrite            同名のファイルがあれば上書き\n"
        "  --rename               同名のファイルがあれば別名保存\n"
        "  --password-file ファイル  パスワードをそのファイルの１行目から読む\n"
        "  --key-file ファイル     そのファイルから作ったパスワードを使う (digest と同じ)\n"
        "  --threads N            暗号化・復号化に使うスレッドの数 (1 から 64、既定は CPU の数)\n"
        "  -q, --quiet            結果と進み具合を表示しない\n"
        "  -h, --help             この説明を表示する\n"
        "\n"
        "パスワードはファイルで指定しなければ端末で尋ねます (暗号化では2回)。\n"
        "同名のファイルがあるときは端末で尋ね、端末がなければ処理を中止します。\n"
        "終了コード: 0 すべて成功、1 失敗したものがある、2 使い方の誤り\n");
}
