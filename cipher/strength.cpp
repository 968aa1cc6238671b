// Strength meter: n times the empirical entropy of the password's byte distribution, in bits,
// mapped onto twelve levels.
#include "cipher/strength.h"

#include <math.h>

#include "cipher/password.h"
#include "texts/messages.h"

// Upper bounds (exclusive) of levels 1 to 11, in bits; single precision as the meter has them.
static const float level_bounds[11] = {24, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320};

int password_strength(const char *text, const char **meter_text) {
    unsigned char count[256] = {0};   // at most 65 bytes: no counter overflows
    int n = 0;
    while (n < PASSWORD_FIELD_MAX && text[n] != '\0')
        count[(unsigned char)text[n++]]++;
    if (n <= 7) {
        *meter_text = MSG_METER_TOO_SHORT;
        return 0;
    }
    double e = 0;
    for (int v = 1; v < 256; v++) {
        if (count[v] != 0) {
            double c = count[v];
            e -= c * log(c / n) / log(2.0);
        }
    }
    e += 0.00000001;   // lifts an exact bound (8 distinct bytes: 24 bits) past rounding below it
    int level = 12;
    for (int i = 0; i < 11; i++) {
        if (e < level_bounds[i]) {
            level = i + 1;
            break;
        }
    }
    *meter_text = MSG_METER_LEVELS[level - 1];
    return level;
}
