// Process-wide state of the current job: the paths being worked on and the job's counters.
// Workers never pass errors up: each item raises exactly one of `syori` or `stopflag`.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

extern char filepath[PF_MAX_PATH];         // the item being worked on
extern char filename[PF_MAX_PATH];         // the stored or shown name
extern char folder[PF_MAX_PATH];           // the job's base folder, ending in '\'
extern char archivefilepath[PF_MAX_PATH];  // the first selected item; a bundle's output path

extern uint32_t syori;       // items done in this job
extern uint32_t stopflag;    // items failed or skipped in this job
extern int stopbutton;       // 1 once the user asked the job to stop
extern int passwordflag;     // a failure was already explained to the user
extern int openzelflag;      // 1 while a decrypted file is open for re-encryption
extern uint32_t wipekept;    // sources or containers that the wipe after a job left in place

// Why the current item failed, beyond the job's fixed texts: the name refused and why, or the
// system's own error text (Shift-JIS; "" when nothing more is known). The command-line tool
// prints it on the item's line and clears it per item; the window does not show it.
extern char failreason[256];
extern char failwhat[PF_MAX_PATH];   // the path or stored name it concerns ("" when none)
// Sets `failwhat` and `failreason` (either may be null) unless the item already has a reason: the
// first failure is the cause, what follows it is clean-up.
void set_failreason(const char *what, const char *why);
// Clears both, for the next item.
void clear_failreason();
// The same with the system's text for the platform call that has just failed.
void set_failreason_system(const char *what);
// Files restored complete whose stored times could not be given to them (kept, counted as done).
extern uint32_t timesfailed;
