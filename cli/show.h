// The commands that only read: digest and list.
#pragma once

#include "cli/args.h"

// Prints the key-file password of the operand. Returns the exit status.
int digest_run(const CliOptions *o);
// Prints every entry of the container named by the operand, writing nothing. Returns the exit
// status (1 when the password is wrong or the container is damaged).
int list_run(const CliOptions *o);
