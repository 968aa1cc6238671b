// The command line of the tool: the command, its options and its operands.
#pragma once

#include <stdio.h>

#include <vector>

enum CliCommand { CMD_NONE, CMD_ENCRYPT, CMD_DECRYPT, CMD_ERASE, CMD_DIGEST, CMD_LIST, CMD_HELP,
                  CMD_VERSION };

// How a name conflict is answered: asked on the terminal (stop when there is none), or fixed.
enum CliConflict { CONFLICT_ASK, CONFLICT_OVERWRITE, CONFLICT_RENAME };

struct CliOptions {
    CliCommand command = CMD_NONE;
    bool compress = false, bundle = false, wipe = false, random_name = false;
    bool keep_times = false, quiet = false;
    int format = 0;       // 0 not given, 1 zel, 2 bmp, 3 exe
    int passes = -1;      // -1 not given, else 0 to 9
    int threads = 0;      // 0 not given, else 1 to 64
    CliConflict conflict = CONFLICT_ASK;
    const char *output_dir = nullptr;      // host paths and names as given
    const char *stub = nullptr;
    const char *password_file = nullptr;
    const char *key_file = nullptr;
    std::vector<const char *> operands;
};

// Parses argv. Returns 0 when the options are usable, 2 after printing why they are not.
int args_parse(int argc, char **argv, CliOptions *o);
// The usage text on `f` (Shift-JIS source, printed in the host's encoding).
void args_usage(FILE *f);
