// Definitions of the job state declared in jobstate.h.
#include "jobs/jobstate.h"

#include <stdio.h>

char filepath[PF_MAX_PATH];
char filename[PF_MAX_PATH];
char folder[PF_MAX_PATH];
char archivefilepath[PF_MAX_PATH];

uint32_t syori;
uint32_t stopflag;
int stopbutton;
int passwordflag;
int openzelflag;
uint32_t wipekept;

char failreason[256];
char failwhat[PF_MAX_PATH];
uint32_t timesfailed;

void set_failreason(const char *what, const char *why) {
    if (failreason[0] || !why || !why[0]) return;
    snprintf(failreason, sizeof failreason, "%s", why);
    snprintf(failwhat, sizeof failwhat, "%s", what ? what : "");
}

// Without a system text there is nothing to add to the fixed texts.
void set_failreason_system(const char *what) {
    char text[sizeof failreason];
    pf_error_text(text, sizeof text);
    set_failreason(what, text);
}

void clear_failreason() {
    failreason[0] = '\0';
    failwhat[0] = '\0';
}
