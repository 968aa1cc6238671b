// Reading a container's entries without writing anything: what a listing shows.
#pragma once

#include <stdint.h>

#include "format/format.h"
#include "platform/platform.h"

// One entry as its head says, deciphered.
struct ListEntry {
    bool is_folder;
    bool is_compressed;                // file entries: the body is a zlib stream
    uint64_t size;                     // the file's size before compression; 0 for folders
    PfTimes times;                     // file entries: creation, last access, last write
    uint32_t attributes;               // file entries: the stored attribute bits
    char name[MAX_NAME_LENGTH + 1];    // the stored name, ended at its first NUL
    const char *name_problem;          // why decryption would refuse the name; null: it would not
};

enum ListStep {
    LIST_ENTRY,   // `e` holds the next entry
    LIST_END,     // no byte where the next entry would start: the container ended cleanly
    LIST_BAD,     // the entry failed the reading test (wrong password, not a container,
                  // damaged) or the file ends inside it
};

// A container being read from its start, with the password in kagikazu0.
struct ListReader {
    PfFile f;
    uint64_t size = 0;   // the file's length
    uint64_t pos = 0;    // where the next entry starts
};

// Opens the container `path` (core form). False when it cannot be opened.
bool list_open(ListReader *r, const char *path);
// Reads the next entry and steps over its body, deciphering a compressed body to find its end.
ListStep list_next(ListReader *r, ListEntry *e);
void list_close(ListReader *r);
