// Definitions of the job state declared in jobstate.h.
#include "container/jobstate.h"

char filepath[PF_MAX_PATH];
char filename[PF_MAX_PATH];
char folder[PF_MAX_PATH];
char archivefilepath[PF_MAX_PATH];
char applidir[PF_MAX_PATH];
char zelkoexe[PF_MAX_PATH];

uint32_t syori;
uint32_t stopflag;
int stopbutton;
int passwordflag;
int openzelflag;
uint32_t wipekept;
