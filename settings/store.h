// The settings store: zelko.ini's sections and keys, loading and saving every option, the
// window position, and where the settings file lives.
#pragma once

// Decimal text to number: 1 to 8 digits give their value; the empty text gives 0; anything
// else (a sign, a blank, a letter, a ninth digit) gives 0. Never negative.
int Val(const char *str);

// Loads every option from inifilepath (defaults for what is missing), then derives the
// association and Send To state from the system; an existing association is re-pointed at the
// running program (applidir, zelkoexe) and the shell told when that changed anything.
void setteiyomikomi();

// Saves every option. `passtext` is what the settings window's pass-count box holds (only its
// first character counts; empty or null counts as "0"). Lowering a non-zero pass count to 0 asks
// first (a Yes/No warning box); on No nothing is written, no option changes, and 0 is returned.
// Otherwise applies the association and the Send To entry, calls settei_topmost_hook, and
// returns 1. Failed writes are silent.
int setteikakikomi(const char *passtext);

// Called by setteikakikomi with the saved zenmenflag (1: topmost) so the main window can move
// into or out of the topmost band at once. Null: nothing happens.
extern void (*settei_topmost_hook)(int topmost);

// Fixes the settings file's path into `out` (PF_MAX_PATH bytes) for a program whose folder is
// `dir` (ending in '\', normally applidir): "zelko.ini" there when a file or folder of that name
// exists, else "zelko\zelko.ini" in the per-user application-data folder, whose "zelko" folder
// is created; when that folder is unknown, beside the program all the same. Returns false (and
// `out` empty) only when no path fits; reads then give the defaults and writes fail silently.
bool settings_locate(const char *dir, char *out);

// The main window's stored top-left corner (section "windowplace"): 300 when missing, 0 when
// negative or not a number.
void windowplace_read(int *x, int *y);
// Stores the main window's top-left corner, each coordinate formatted "%4d".
void windowplace_write(int x, int y);
