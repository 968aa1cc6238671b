// Where the program keeps the stub image that heads every self-decrypting output.
//
// The build appends the stub to the end of the main program followed by a 12-byte trailer:
// the image length as a little-endian 32-bit word and the 8 bytes "ZELKSTUB". The image is the
// `length` bytes just before the trailer.
#pragma once

#include <stdint.h>

enum { STUBIMAGE_TRAILER = 12 };
extern const char STUBIMAGE_MAGIC[8];

// Finds the stub image inside the program file `exepath`. False when the file cannot be read or
// carries no image.
bool stubimage_locate(const char *exepath, uint64_t *offset, uint32_t *length);
