// Output naming and name conflicts.
#pragma once

// Builds the output path for encrypting `input` (mode 1: a bundle, 0: a file on its own) and puts
// the input's name with extension into `name`. `input` and `output` may be the same buffer.
// Returns 1 when the output path is ready, 0 when the item is to be skipped (already counted).
int zelkofilemeisakusei(const char *input, char *output, char *name, int mode);
// Who asks filenamesyori about a name conflict.
enum ConflictSide { CONFLICT_ENCRYPTOR = 1, CONFLICT_DECRYPTOR = 2 };
// filenamesyori's answers.
enum ConflictResult {
    CONFLICT_STOP = 0,        // the item is not written (already counted)
    CONFLICT_OVERWRITE = 1,
    CONFLICT_NEW_NAME = 2,    // a new free name is now in `path`
    CONFLICT_NONE = 3,        // nothing at `path`
};
// Resolves a conflict at `path` for the ConflictSide `mode`; returns a ConflictResult.
int filenamesyori(char *path, int mode);
