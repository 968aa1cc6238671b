// The pending selection's lists and counts, and the walk that fills them.
#include "container/filelist.h"

#include <stdlib.h>

char *memory;
int membyte;
int mempre;
char *memory2;
int membyte2;
int mempre2;
int depth;
uint32_t maxdepth;
uint32_t filesuu, fileblock;
uint32_t zelfilesuu, zelfileblock;
int zelfileflag;

// The pointers are nulled and the sizes zeroed, so calling this twice frees nothing twice.
void list_free() {
    free(memory);
    free(memory2);
    memory = memory2 = nullptr;
    membyte = membyte2 = mempre = mempre2 = 0;
}

// Each list restarts as a single zero byte with a size of 1, which is an empty NUL-terminated
// list.
void list_reset() {
    list_free();
    memory = static_cast<char *>(calloc(1, 1));
    memory2 = static_cast<char *>(calloc(1, 1));
    membyte = membyte2 = 1;
    maxdepth = 0;
    filesuu = fileblock = zelfilesuu = zelfileblock = 0;
    zelfileflag = 0;
}
