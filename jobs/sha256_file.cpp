// SHA-256 of a file through the platform layer, and the key-file password made from it.
#include <string.h>

#include "jobs/sha256_file.h"

#include "cipher/sha256.h"
#include "platform/platform.h"

enum { READ_CHUNK = 16384 };   // a multiple of 64: every full chunk is whole blocks

int SHA256(const char *path, uint32_t state[8]) {
    unsigned char chunk[READ_CHUNK];
    Sha256 s;
    PfFile f;
    int result = 1;
    uint64_t total = 0, size = 0;
    SHA256_int(&s);
    if (!pf_open(&f, path, PF_OPEN_READ))
        goto done;
    for (;;) {
        uint32_t got = pf_read(&f, chunk, READ_CHUNK);
        SHA256_process(&s, chunk, got);
        total += got;
        if (got < READ_CHUNK)
            break;
    }
    // A short read means the end of the file or a read error; the error leaves bytes unread.
    if (!pf_size(&f, &size) || total < size)
        goto done;
    SHA256_finish(&s, state);
    result = 0;
done:
    pf_close(&f);
    return result;
}

int digest_text(const char *path, char text[44]) {
    uint32_t state[8];
    unsigned char bytes[32];
    char encoded[50];   // 44 characters, CR LF and the NUL
    text[0] = '\0';
    if (SHA256(path, state) != 0)
        return 1;
    digest_bytes(state, bytes);
    encode64(bytes, 32, encoded);
    memcpy(text, encoded, 43);   // the 44th character is the '=' padding, dropped
    text[43] = '\0';
    return 0;
}
