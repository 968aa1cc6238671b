// Binding the program into the shell: the ".zel" file association in the registry, the Send To
// shortcut, and the per-user folders they live in. The Windows build uses the real registry and
// shell link objects; elsewhere an in-process registry and a small link file stand in.
#pragma once

#include <stdint.h>

// A registry root key (an HKEY on Windows).
typedef void *RegRoot;
// Where file associations live: HKEY_CLASSES_ROOT on Windows.
extern RegRoot const reg_classes_root;

// Reads the string value `valueName` ("" = the key's default value) of `subkey` under `root`,
// opened with full access, into `buffer` (`size` bytes, always NUL-terminated on success).
// Returns 1 only when a non-empty string was read; 0 when the key cannot be opened, the value
// is missing, is no string, or does not fit.
int GetRegStringValueEx(RegRoot root, const char *subkey, const char *valueName, char *buffer,
                        uint32_t size);
// Writes `data` as the string value `valueName` of `subkey` under `root`, creating the key and
// every missing key above it. Returns 1 when written.
int SetRegStringValueEx(RegRoot root, const char *subkey, const char *valueName,
                        const char *data);

// Makes the ".zel" association point at the running program (zelkoexe), writing only what
// differs. Returns 1 if it wrote anything, 0 when everything was already in place.
int regkakikomi();
// 1 when the ".zel" key can be opened with full access (the association is on).
int kanrenkakunin();
// Removes the keys ".zel" and "zelkofile" with all their subkeys.
void kanrensakujyo();
// Tells the shell that file associations changed. Each call is counted in kanrentuutisuu.
void kanrentuuti();
extern uint32_t kanrentuutisuu;

// Creates (or replaces) the shell link `linkPath` to `target` with working folder `workingDir`
// and show command `showCmd`. `arguments` is accepted and not applied. Returns 1 on success,
// 0 on any failure (nothing is reported).
int CreateShortcut(const char *linkPath, const char *target, const char *arguments,
                   const char *workingDir, int showCmd);
// Removes the shell link; a missing file is no error.
void DeleteShortcut(const char *linkPath);

// The Send To entry's path, "Zelko.lnk" in the user's Send To folder (not created), into `out`
// (PF_MAX_PATH bytes). False when the folder is unknown or the path does not fit.
bool okurupath(char *out);
// The user's Send To folder, without a trailing '\', into `out` (PF_MAX_PATH bytes); false when
// it is unknown or does not fit.
bool sendtofolder(char *out);
// The user's application-data folder, without a trailing '\', into `out` (PF_MAX_PATH bytes).
// False when it is unknown or does not fit.
bool appdatapath(char *out);
