// Process-wide state of the current job: the paths being worked on and the job's counters.
// Workers never pass errors up: each item raises exactly one of `syori` or `stopflag`.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

extern char filepath[PF_MAX_PATH];         // the item being worked on
extern char filename[PF_MAX_PATH];         // the stored or shown name
extern char folder[PF_MAX_PATH];           // the job's base folder, ending in '\'
extern char archivefilepath[PF_MAX_PATH];  // the first selected item; a bundle's output path
extern char applidir[PF_MAX_PATH];         // the program's own folder, ending in '\'
extern char zelkoexe[PF_MAX_PATH];         // the program's own file

extern uint32_t syori;       // items done in this job
extern uint32_t stopflag;    // items failed or skipped in this job
extern int stopbutton;       // 1 once the user asked the job to stop
extern int passwordflag;     // a failure was already explained to the user
extern int openzelflag;      // 1 while a decrypted file is open for re-encryption
extern uint32_t wipekept;    // sources or containers that the wipe after a job left in place
