// Password strength: the byte entropy of the first password field as a level and its meter text.
#pragma once

// Level 1 to 12 from the password bytes (only the first 65 count, as a field read takes no
// more); fewer than 8 bytes give 0. *meter_text gets the Shift-JIS meter text, or the request
// for at least 8 characters at level 0.
int password_strength(const char *text, const char **meter_text);
