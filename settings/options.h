// The options, one global each, read directly by every worker. The settings store loads them
// from zelko.ini (setteiyomikomi) and saves them (setteikakikomi); these are the defaults of a
// program that has no settings file.
#pragma once

#include "platform/platform.h"

extern int asakujyoflag;   // 1: wipe the source after encryption
extern int fsakujyoflag;   // 1: wipe the container after decryption
extern int randomflag;     // wipe passes, 0 to 9
extern int folderflag;     // 1: outputs go below the program's folder
extern int fileflag;       // 1: random output names
extern int openflag;       // 1: open a decrypted file with its associated program
extern int endflag;        // 1: quit after a job
// The encryptor's output kind; the settings file stores the number as one digit.
enum ExtFlag { EXT_ZEL = 1, EXT_BMP = 2, EXT_EXE = 3 };
extern int extflag;        // an ExtFlag: 1 ".zel", 2 ".bmp", 3 ".exe"
extern int kakuninflag;    // 1: passwords shown in plain text
extern int zenmenflag;     // 1: main window topmost
extern int assyukuflag;    // 1: compress bodies
extern int archiveflag;    // 1: one bundle for the whole selection
extern int timestampflag;  // 1: outputs take the inputs' file times
extern int threadflag;     // worker threads of a job, 1 to 64; 0: one per processor. Set in
                           // the settings file by hand (the settings window does not show it)
extern int kanrenflag;     // 1: ".zel" is associated with the program (read from the system)
extern int okuruflag;      // 1: the Send To entry exists (read from the system)

extern char inifilepath[PF_MAX_PATH];  // the settings file
extern char applidir[PF_MAX_PATH];     // the program's own folder, ending in '\'
extern char zelkoexe[PF_MAX_PATH];     // the program's own file

// Puts every option back to its default (as with no settings file).
void options_default();
