// Password rules and the password fingerprint, free of any window: the caller reads the two
// fields and shows the message.
#pragma once

#include <stdint.h>

enum { PASSWORD_FIELD_MAX = 65 };   // each field read takes at most 65 bytes

// Applies the rules to the two field texts (NUL-terminated; only their first PASSWORD_FIELD_MAX
// bytes count, as a field read takes no more). `second_ignored` when the selection holds only
// encrypted files. Rejected: returns 0, *message = the Shift-JIS text to show, kagikazu0 unchanged.
// Accepted: fills kagikazu0 and returns 1 (one field used) or 2 (both fields, equal).
int passwordcheck(const char *first, const char *second, bool second_ignored, const char **message);
// The fingerprint of kagikazu0: the first generator output after seeding with its 16 words.
// Reseeds the generator, so never call it inside a cipher stream.
uint32_t hash();
// Eight upper-case hexadecimal digits, most significant first, and a NUL.
void hexchar(uint32_t value, char text[9]);
// Value of up to eight upper-case hexadecimal digits at the start of text; 0 when any other
// character comes before the NUL or the eighth digit.
uint32_t hexval(const char *text);
