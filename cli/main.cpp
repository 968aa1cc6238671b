// zelko: the command-line tool over the program's workers, for scripts, batch use and Linux.
#include <stdio.h>

#include "cli/args.h"
#include "cli/console.h"
#include "cli/jobs.h"
#include "cli/show.h"
#include "version.h"

int main(int argc, char **argv) {
    CliOptions o;
    con_args(&argc, &argv);
    int r = args_parse(argc, argv, &o);
    if (r != 0) return r;
    switch (o.command) {
    case CMD_HELP: args_usage(stdout); return 0;
    case CMD_VERSION: printf("zelko %s\n", ZELKO_VERSION); return 0;
    case CMD_DIGEST: return digest_run(&o);
    case CMD_LIST: return list_run(&o);
    default: return jobs_run(&o);
    }
}
