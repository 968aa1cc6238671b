// The window side of the command-line tool: message boxes become lines on stderr (and questions
// on the terminal when there is one), the progress bar is drawn on stderr when it is a terminal.
#pragma once

#include "cli/args.h"

// Installs the terminal window side for the options `o`.
void side_install(const CliOptions *o);
// Erases the progress bar, if one is drawn, so that a line can be printed.
void side_clear_bar();
