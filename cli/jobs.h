// The file commands: encrypt, decrypt and erase over the operands.
#pragma once

#include "cli/args.h"

// Runs the command `o->command` over the operands; returns the exit status (0 every item
// succeeded, 1 some failed, 2 bad usage).
int jobs_run(const CliOptions *o);
