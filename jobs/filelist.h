// The pending selection: a file list and a folder list of paths relative to `folder`, built by
// walking every selected item, and the bundle's folder entries.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// A list is a run of NUL-terminated relative paths ended by one more NUL; empty: one 0 byte.
extern char *memory;      // file list
extern int membyte;       // bytes in use, final NUL included
extern int mempre;        // membyte before the last append
extern char *memory2;     // folder list
extern int membyte2;
extern int mempre2;
extern int depth;         // nesting level of the folder being searched
extern uint32_t maxdepth; // deepest level entered during the walk
extern uint32_t filesuu, fileblock;        // listed files not ending in ".zel", their blocks
extern uint32_t zelfilesuu, zelfileblock;  // listed files ending in ".zel", their blocks
extern int zelfileflag;   // 1 when the selection holds encrypted files only
// Items the walk could not take: a missing or unsearchable item, one outside `folder`, a path
// over 260 bytes, a folder whose listing lost names, a list that could not grow, a link. The list
// runner counts them as failed items of the job that uses the selection.
extern uint32_t skipsuu;
// The links among them: symbolic links, junctions and other reparse points, selected or found in
// a folder, are never followed.
extern uint32_t linksuu;

// Empties both lists and every count (the first step of a new selection).
void list_reset();
// Frees both lists (shutdown).
void list_free();
// Sets `folder` to the drive and directory of `filepath`.
void foldersakusei();
// Takes the item named by `filepath` into the lists, walking it when it is a folder. An item
// that does not exist or cannot be searched, or is a link, is skipped; returns false then.
bool foldersyori();
// out (PF_MAX_PATH bytes) = `folder` followed by the listed relative path `rel`; false, with
// `out` unchanged, when that does not fit.
bool list_item_path(char *out, const char *rel);
// Points `filepath` and `filename` at the listed item `rel`; false when its path does not fit.
bool list_item_begin(const char *rel);
// Appends one folder entry storing `filename` to the open output. A failed write disposes of
// the output through the clean-up path (the output is closed and `stopflag` raised).
void zelkofolder(const char *outpath, PfFile *out);
