// Definitions and defaults of the option globals.
#include "settings/options.h"

// As globals, all flags but randomflag (one pass) and extflag (EXT_ZEL) start at zero.
int asakujyoflag, fsakujyoflag, randomflag = 1, folderflag, fileflag, openflag, endflag;
int extflag = EXT_ZEL, kakuninflag, zenmenflag, assyukuflag, archiveflag, timestampflag;
int threadflag;
int kanrenflag, okuruflag;
char inifilepath[PF_MAX_PATH];
char applidir[PF_MAX_PATH];
char zelkoexe[PF_MAX_PATH];

// Sets the same values the definitions above start with; threadflag 0 means one worker per
// processor.
void options_default() {
    asakujyoflag = fsakujyoflag = folderflag = fileflag = openflag = endflag = 0;
    kakuninflag = zenmenflag = assyukuflag = archiveflag = timestampflag = 0;
    kanrenflag = okuruflag = 0;
    threadflag = 0;
    randomflag = 1;
    extflag = EXT_ZEL;
}
