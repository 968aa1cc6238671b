// Output naming and name conflicts.
#pragma once

// Builds the output path for encrypting `input` (mode 1: a bundle, 0: a file on its own) and puts
// the input's name with extension into `name`. `input` and `output` may be the same buffer.
// Returns 1 when the output path is ready, 0 when the item is to be skipped (already counted).
int zelkofilemeisakusei(const char *input, char *output, char *name, int mode);
// Resolves a conflict at `path` (mode 1: encryptor, 2: decryptor): 0 stop, 1 overwrite,
// 2 a new free name is now in `path`, 3 no conflict.
int filenamesyori(char *path, int mode);
