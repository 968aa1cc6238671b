// A container writer built straight on the cipher core and the format's definitions, so a test
// can write entries with any header, name or body it wants (names the encryptor would refuse
// included), enciphered with the password in kagikazu0.
#pragma once

#include <stdint.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "cipher/block.h"
#include "cipher/kagi.h"
#include "format/format.h"

namespace dec {

// kagikazu0 as password intake leaves it: the bytes, then zeros up to 64, as 16 LE words.
inline void set_password(const std::string &bytes) {
    unsigned char b[64] = {0};
    memcpy(b, bytes.data(), std::min<size_t>(bytes.size(), 64));
    for (int i = 0; i < 16; i++)
        kagikazu0[i] = (uint32_t)b[4 * i] | (uint32_t)b[4 * i + 1] << 8 |
                       (uint32_t)b[4 * i + 2] << 16 | (uint32_t)b[4 * i + 3] << 24;
}

// One entry as the test wants it written: header words, attribute block, the bytes of the name
// blocks (ceil(name_length / 32) blocks, padded with zero bytes) and of the body (padded with
// zero bytes to whole blocks).
struct EntrySpec {
    uint32_t h[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t a[8] = {0, 0, 0, 0, 0, 0, 0x20, 0};
    std::string name;
    std::string body;
    uint32_t random_word = 1;   // the random block is this word and its successors
};

inline std::string zlib_stream(const std::string &data) {
    uLongf n = compressBound((uLong)data.size());
    std::string out(n, '\0');
    compress2((Bytef *)&out[0], &n, (const Bytef *)data.data(), (uLong)data.size(),
              Z_DEFAULT_COMPRESSION);
    out.resize(n);
    return out;
}

// A well-formed file entry: `name` is stored with its NUL; the body is stored or a zlib stream.
inline EntrySpec file_entry(const std::string &name, const std::string &content,
                            bool compressed = false) {
    EntrySpec e;
    e.h[HDR_SIZE_LOW] = (uint32_t)content.size();
    e.h[HDR_SIZE_HIGH] = (uint32_t)((uint64_t)content.size() >> 32);
    e.h[HDR_NAME_LENGTH] = (uint32_t)name.size() + 1;
    e.h[HDR_IS_COMPRESSED] = compressed ? 1 : 0;
    e.name = name + std::string(1, '\0');
    e.body = compressed ? zlib_stream(content) : content;
    return e;
}

inline EntrySpec folder_entry(const std::string &name) {
    EntrySpec e;
    e.h[HDR_NAME_LENGTH] = (uint32_t)name.size() + 1;
    e.h[HDR_IS_FOLDER] = 1;
    e.h[HDR_IS_COMPRESSED] = 1;
    e.name = name + std::string(1, '\0');
    return e;
}

inline std::string pad_blocks(std::string s, size_t blocks) {
    s.resize(blocks * BLOCK, '\0');
    return s;
}

// Enciphers the entry with the password in kagikazu0, block by block in file order.
inline std::string write_entry(const EntrySpec &e) {
    uint32_t random[8], key[40], inv[40], chain[8];
    for (int i = 0; i < 8; i++) random[i] = e.random_word * 0x9E3779B9u + (uint32_t)i;
    kagikazusakusei(random, key, inv, 1);
    memcpy(chain, random, sizeof chain);
    std::string plain(BLOCK, '\0');
    store_block(e.h, (unsigned char *)&plain[0]);
    if (!e.h[HDR_IS_FOLDER]) {
        std::string attr(BLOCK, '\0');
        store_block(e.a, (unsigned char *)&attr[0]);
        plain += attr;
    }
    plain += pad_blocks(e.name, blocks_for(e.h[HDR_NAME_LENGTH]));
    plain += pad_blocks(e.body, blocks_for((uint32_t)e.body.size()));
    Rzelko_bytes((unsigned char *)&plain[0], (uint32_t)(plain.size() / BLOCK), chain, key);
    std::string out(BLOCK, '\0');
    store_block(random, (unsigned char *)&out[0]);
    return out + plain;
}

}  // namespace dec
