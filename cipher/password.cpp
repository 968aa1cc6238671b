// Password rules (both fields equal, 8 to 64 bytes), the password block, and the fingerprint with
// its text form for the settings file.
#include "cipher/password.h"

#include <string.h>

#include "cipher/kagi.h"
#include "cipher/ransuu.h"
#include "texts/messages.h"

enum { PASSWORD_MIN = 8, PASSWORD_MAX = 64 };

// Bytes of a field text as a field read would return them (at most PASSWORD_FIELD_MAX).
static uint32_t field_length(const char *text) {
    uint32_t n = 0;
    while (n < PASSWORD_FIELD_MAX && text[n] != '\0')
        n++;
    return n;
}

int passwordcheck(const char *first, const char *second, bool second_ignored, const char **message) {
    uint32_t n1 = field_length(first);
    uint32_t n2 = second_ignored ? 0 : field_length(second);
    if (n1 == 0 && n2 == 0) {
        *message = MSG_PASSWORD_EMPTY;
        return 0;
    }
    if (n1 != 0 && n2 != 0 && (n1 != n2 || memcmp(first, second, n1) != 0)) {
        *message = MSG_PASSWORD_MISMATCH;
        return 0;
    }
    const char *chosen = n1 != 0 ? first : second;
    uint32_t n = n1 != 0 ? n1 : n2;
    if (n < PASSWORD_MIN) {
        *message = MSG_PASSWORD_TOO_SHORT;
        return 0;
    }
    if (n > PASSWORD_MAX) {
        *message = MSG_PASSWORD_TOO_LONG;
        return 0;
    }
    unsigned char bytes[PASSWORD_MAX] = {0};
    memcpy(bytes, chosen, n);
    for (int i = 0; i < 16; i++)
        kagikazu0[i] = (uint32_t)bytes[4 * i] | ((uint32_t)bytes[4 * i + 1] << 8) |
                       ((uint32_t)bytes[4 * i + 2] << 16) | ((uint32_t)bytes[4 * i + 3] << 24);
    return (n1 != 0 && n2 != 0) ? 2 : 1;
}

uint32_t hash() {
    uint32_t scratch[16];
    for (int i = 0; i < 16; i++)
        scratch[i] = kagikazu0[i];
    initialize_array(scratch, 16);
    return makeransuu();
}

void hexchar(uint32_t value, char text[9]) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 8; i++)
        text[7 - i] = digits[(value >> (4 * i)) & 15u];
    text[8] = '\0';
}

uint32_t hexval(const char *text) {
    uint32_t value = 0;
    for (int i = 0; i < 8 && text[i] != '\0'; i++) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = (uint32_t)(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = (uint32_t)(c - 'A' + 10);
        else
            return 0;   // not what hexchar writes: treated as no fingerprint
        value = value * 16 + digit;
    }
    return value;
}
