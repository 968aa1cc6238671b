// Parsing of the command line: a command word first, then options and operands in any order.
#include "cli/args.h"

#include <stdlib.h>
#include <string.h>

#include "cli/console.h"
#include "cli/messages.h"

namespace {

// One value per OPTIONS entry; apply_option switches on it.
enum OptionId {
    OPT_COMPRESS, OPT_BUNDLE, OPT_FORMAT, OPT_STUB, OPT_WIPE, OPT_PASSES, OPT_RANDOM_NAME,
    OPT_KEEP_TIMES, OPT_OUTPUT_DIR, OPT_OVERWRITE, OPT_RENAME, OPT_PASSWORD_FILE, OPT_KEY_FILE,
    OPT_QUIET, OPT_HELP, OPT_THREADS,
};

// Which commands take an option, as bits of 1 << CliCommand.
enum : unsigned {
    // args_parse tests s->commands against 1u << o->command, so every command value must stay
    // below 32.
    E = 1u << CMD_ENCRYPT, D = 1u << CMD_DECRYPT, R = 1u << CMD_ERASE, L = 1u << CMD_LIST,
    G = 1u << CMD_DIGEST, ALL = E | D | R | L | G,
};

// A short_name of 0 means the option has only its long form.
struct OptionSpec {
    const char *long_name;
    char short_name;
    bool takes_value;
    unsigned commands;
    OptionId id;
};

// find_option searches this table in order and returns the first exact match, so long and short
// names must each be unique.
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

// The loop in args_parse has no break, so the words must stay distinct.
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
    con_put(stderr, CLI_SEE_HELP);
    // 2 is the exit status of every usage error, which args_parse returns unchanged.
    return 2;
}

const OptionSpec *find_option(const char *arg, const char **inline_value) {
    *inline_value = nullptr;
    // args_parse has already checked that arg starts with '-' and has a second character. A single
    // dash takes exactly one letter: "-qo" does not match and is reported as an unknown option.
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
    // The name ends at the first '='. Lengths are compared first, so "--comp" is not taken for
    // "--compress". "--output-dir=" yields an empty value, not a null one.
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
    // value is null for flag options and non-null for those taking one, as args_parse ensures
    // before calling.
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
    // conflict keeps only the later of these two, which is why args_parse records both separately.
    case OPT_OVERWRITE: o->conflict = CONFLICT_OVERWRITE; break;
    case OPT_RENAME: o->conflict = CONFLICT_RENAME; break;
    case OPT_FORMAT:
        if (strcmp(value, "zel") == 0) o->format = 1;
        else if (strcmp(value, "bmp") == 0) o->format = 2;
        else if (strcmp(value, "exe") == 0) o->format = 3;
        else return usage_error(CLI_BAD_FORMAT, value);
        break;
    case OPT_PASSES:
        // Exactly one digit: "0" to "9" pass, "10" and "" fail.
        if (value[0] < '0' || value[0] > '9' || value[1] != '\0')
            return usage_error(CLI_BAD_PASSES, value);
        o->passes = value[0] - '0';
        break;
    case OPT_THREADS: {
        // One or two digits, no leading zero, 1 to 64.
        size_t len = strlen(value);
        // "08" fails on the leading zero, "7x" on strspn, and "65" on the range check, so atoi
        // only ever sees plain digits.
        bool digits = len >= 1 && len <= 2 && strspn(value, "0123456789") == len && value[0] != '0';
        int n = digits ? atoi(value) : 0;
        if (n < 1 || n > 64)
            return usage_error(CLI_BAD_THREADS, value);
        o->threads = n;
        break;
    }
    }
    return 0;
}

// Checks that hold between options once all are read.
int check_combination(const CliOptions *o, bool overwrite, bool rename) {
    if (overwrite && rename)
        return usage_error(CLI_OVERWRITE_AND_RENAME, nullptr);
    if (o->password_file && o->key_file)
        return usage_error(CLI_PASSWORD_AND_KEY_FILE, nullptr);
    if (o->operands.empty())
        return usage_error(CLI_NO_FILE, nullptr);
    // digest and list take exactly one file.
    if ((o->command == CMD_DIGEST || o->command == CMD_LIST) && o->operands.size() != 1)
        return usage_error(CLI_ONE_FILE, nullptr);
    return 0;
}

}  // namespace

// o must come in with command CMD_NONE, since that is how an unknown command word is detected.
// Returns 0, or 2 after printing a usage error.
int args_parse(int argc, char **argv, CliOptions *o) {
    if (argc < 2)
        return usage_error(CLI_NO_COMMAND, nullptr);
    const char *word = argv[1];
    // Help and version are recognized only as the first argument; later, "-V" is an unknown
    // option.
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
        return usage_error(CLI_UNKNOWN_COMMAND, word);
    if (o->command == CMD_HELP)
        return 0;

    bool options_end = false, overwrite = false, rename = false;
    for (int i = 2; i < argc; i++) {
        const char *arg = argv[i];
        // Operands are anything after "--", any argument not starting with '-', and a lone "-".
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
            return usage_error(CLI_UNKNOWN_OPTION, arg);
        if (!(s->commands & (1u << o->command)))
            return usage_error(CLI_OPTION_NOT_HERE, arg);
        if (s->takes_value && !value) {
            if (i + 1 >= argc)
                return usage_error(CLI_OPTION_NEEDS_VALUE, arg);
            // The next argument is taken even if it starts with '-': "-o -q" names a directory
            // "-q".
            value = argv[++i];
        } else if (!s->takes_value && value) {
            return usage_error(CLI_OPTION_TAKES_NO_VALUE, arg);
        }
        overwrite |= s->id == OPT_OVERWRITE;
        rename |= s->id == OPT_RENAME;
        int r = apply_option(o, s->id, value);
        if (r != 0)
            return r;
        // A help option ends parsing and skips check_combination, so "encrypt --help" with no
        // files still returns 0.
        if (o->command == CMD_HELP)
            return 0;
    }
    return check_combination(o, overwrite, rename);
}

void args_usage(FILE *f) {
    con_put(f, CLI_USAGE);
}
