// The password of a run: from a password file, a key file or the terminal, into kagikazu0.
#pragma once

#include "cli/args.h"

// Takes the password and fills kagikazu0 under the program's length rules. `confirm` asks twice
// on the terminal (encryption). Returns 0, or 2 after printing why no password was taken.
int secret_obtain(const CliOptions *o, bool confirm);
