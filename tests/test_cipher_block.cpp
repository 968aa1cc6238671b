// The block transform: the mixing network alone, published end-to-end ciphertext, a container
// written by an independent implementation, round trips, error spreading, the chunked path and
// entries enciphered at once on threads with their own generators.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <thread>
#include <vector>

#include "cipher/block.h"
#include "cipher/block_internal.h"
#include "cipher/kagi.h"
#include "cipher/password.h"
#include "cipher/sha256.h"
#include "test_cipher_hex.h"

namespace {

// Builds each of the four 64-bit words from 8 bytes with the lowest byte first: bytes 00 01 .. 07
// give w[0] = 0x0706050403020100.
void load_w(const unsigned char *bytes, uint64_t w[4]) {
    for (int i = 0; i < 4; i++) {
        w[i] = 0;
        for (int j = 7; j >= 0; j--)
            w[i] = (w[i] << 8) | bytes[8 * i + j];
    }
}

// Writes each word back low byte first, so store_w after load_w gives the same 32 bytes.
void store_w(const uint64_t w[4], unsigned char *bytes) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 8; j++)
            bytes[8 * i + j] = (unsigned char)(w[i] >> (8 * j));
}

// Starts a cipher stream over the current password block: key schedule and chain = random block.
struct Stream {
    // key and invkey hold 40 words each and chain holds 8. invkey is filled only in mode 2 (see
    // the key tests), so only deciphering Streams may read it.
    uint32_t key[40], invkey[40], chain[8];
    Stream(const uint32_t random[8], int mode) {
        // The key schedule reads the global password block kagikazu0, so each test sets kagikazu0
        // before it builds a Stream.
        kagikazusakusei(random, key, invkey, mode);
        memcpy(chain, random, sizeof chain);
    }
};

// Keeps the low 8 bits of each draw, so the bytes repeat for the seed shown by SCOPED_TRACE.
void seeded_bytes(std::mt19937 &rng, unsigned char *p, size_t n) {
    for (size_t i = 0; i < n; i++)
        p[i] = (unsigned char)rng();
}

}  // namespace

TEST(MixingNetwork, ZeroKeyVector) {
    // Published vector: the network alone with every key word 0, block bytes 00..1F.
    std::vector<unsigned char> in = hextobin(
        "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    std::vector<unsigned char> expected = hextobin(
        "04 04 1E 1E 0C 0D 12 12 0C 0C 18 19 1C 1D 1A 1A 1E 1F 10 10 00 00 04 05 1A 1B 04 04 04 05 06 07");
    const uint64_t zero[20] = {0};
    uint64_t w[4];
    unsigned char out[32];
    // Loaded little-endian, as load_w shows, so the published byte order maps onto the network's
    // words.
    load_w(in.data(), w);
    zelko_network(w, zero);
    store_w(w, out);
    EXPECT_EQ(bintohex(out, 32), bintohex(expected));
    // Passing zero as the inverse key as well holds only because the inverse of 0 is 0, as the key
    // tests check.
    zelko_network_undo(w, zero, zero);
    store_w(w, out);
    EXPECT_EQ(bintohex(out, 32), bintohex(in));
}

TEST(MixingNetwork, UndoInvertsAnyKey) {
    uint32_t s = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "random seed " << s);
    std::mt19937_64 rng(s);
    for (int n = 0; n < 200; n++) {
        uint32_t key[40], invkey[40];
        // The 64-bit draw is cut to 32 bits, and both arrays start equal so that each inverse pair
        // below matches its key pair.
        for (int i = 0; i < 40; i++)
            key[i] = invkey[i] = (uint32_t)rng();
        // inverse works in place on a (low, high) pair of 32-bit words, so stepping by 2 inverts
        // all 20 pairs.
        for (int i = 0; i < 40; i += 2)
            inverse(invkey + i);
        uint64_t k[20], ik[20], w[4], orig[4];
        // Turns the 40 key words into the 20 64-bit words that the network takes, for the key and
        // for its inverse.
        key64(key, k);
        key64(invkey, ik);
        for (int i = 0; i < 4; i++)
            w[i] = orig[i] = rng();
        zelko_network(w, k);
        zelko_network_undo(w, k, ik);
        // ASSERT stops at the first failing case, and the trace shows the seed needed to repeat
        // it.
        ASSERT_EQ(memcmp(w, orig, sizeof w), 0) << "case " << n;
    }
}

TEST(BlockTransform, ZeroPasswordZeroRandomVector) {
    // Published end-to-end vector: password block and random block all zero, two zero blocks.
    const char *expected[2] = {
        "80 63 DD D0 91 92 6C 72 D0 84 9A 73 60 5F DC A1 90 D4 7E E6 C2 C9 E3 DE B0 95 EF 2A DA 96 35 CE",
        "FA DF 22 19 5A 85 EB 9B 8C A9 91 7B 9B DA 96 A3 A3 6B E7 94 DE 9B B1 9A 5B 5F CB DF 69 BD A4 0D",
    };
    // With the password block zeroed and the random block zero, the key depends only on the inputs
    // the published vector names.
    memset(kagikazu0, 0, sizeof kagikazu0);
    const uint32_t random[8] = {0};
    unsigned char cipher[2][32];
    Stream enc(random, 1);
    for (int n = 0; n < 2; n++) {
        uint32_t block[8] = {0};
        // Enciphers the block in place and moves the chain on; the second block uses the first
        // block's ciphertext as its chain.
        Rzelko(block, enc.chain, enc.key);
        store_block(block, cipher[n]);
        EXPECT_EQ(bintohex(cipher[n], 32), bintohex(hextobin(expected[n]))) << "block " << n;
        EXPECT_EQ(memcmp(block, enc.chain, sizeof block), 0) << "chain is the ciphertext";
    }
    // The deciphering Stream is built from the same random block and password block, so it starts
    // from the same key and chain as enc.
    Stream dec(random, 2);
    for (int n = 0; n < 2; n++) {
        uint32_t block[8], ct[8];
        load_block(cipher[n], block);
        // A second copy is kept because Rfukugou overwrites block with the plaintext, and the
        // chain check needs the incoming ciphertext.
        load_block(cipher[n], ct);
        Rfukugou(block, dec.chain, dec.key, dec.invkey);
        const uint32_t zero[8] = {0};
        EXPECT_EQ(memcmp(block, zero, sizeof zero), 0) << "block " << n;
        EXPECT_EQ(memcmp(dec.chain, ct, sizeof ct), 0) << "chain is the incoming ciphertext";
    }
}

TEST(BlockTransform, ReadsAContainerFromAnIndependentWriter) {
    // tests/fixtures/containers/a.txt.zel, password "password1", written by a separate
    // implementation: random block, header, attributes, name "a.txt", a 13-byte stored body.
    std::vector<unsigned char> file = hextobin(
        "f4778174c81f0caa340e58325a44467d0686c71e7aa1df6f1848ed79af97ad97"
        "f30481bf1d4d301b593baa6f19ce901809690f766cf80c447d0ea8359c414b0b"
        "06c50828b299604c1e87608c35bc42edb2ecffbc2cb660078eb45a8461878cf2"
        "4417599053e728186ab244c079a5d14470759896442f95dec54431243236a5b2"
        "a28c405f8968f1205db10191e6ea5727a448d53fd3c675c0253ec4bff4309a7c");
    // 160 bytes are five 32-byte blocks: the plain random block, then header, attributes, name and
    // body.
    ASSERT_EQ(file.size(), 160u);
    const char *message = nullptr;
    // This must run before the Stream is built, since the key schedule reads the password block.
    ASSERT_EQ(passwordcheck("password1", "password1", false, &message), 2);
    uint32_t random[8];
    // The first 32 bytes are not enciphered; they seed both the key and the starting chain.
    load_block(file.data(), random);
    Stream dec(random, 2);
    // Deciphers four blocks in place, bytes 32..159, carrying the chain from header through body.
    Rfukugou_bytes(file.data() + 32, 4, dec.chain, dec.key, dec.invkey);

    uint32_t header[8], attr[8];
    load_block(file.data() + 32, header);
    load_block(file.data() + 64, attr);
    EXPECT_EQ(header[0], 13u);   // size, low then high
    EXPECT_EQ(header[1], 0u);
    EXPECT_EQ(header[2], 6u);    // name length with its NUL
    EXPECT_EQ(header[3], 0u);
    EXPECT_EQ(header[4], 0u);    // file entry
    EXPECT_EQ(header[5], 0u);    // stored body
    // The attribute block stores each time high half first, the reverse of the header's
    // low-then-high size.
    const uint64_t times[3] = {132000000000000000ull, 132000000100000000ull, 132000000200000000ull};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(attr[2 * i], (uint32_t)(times[i] >> 32)) << "time " << i;   // high half first
        EXPECT_EQ(attr[2 * i + 1], (uint32_t)times[i]) << "time " << i;
    }
    EXPECT_EQ(attr[6], 0x20u);
    // Six bytes cover "a.txt" and its NUL, matching header[2].
    EXPECT_EQ(memcmp(file.data() + 96, "a.txt", 6), 0);
    Sha256 s;
    uint32_t state[8];
    SHA256_int(&s);
    // Only the 13 body bytes named by header[0] are hashed; the other 19 bytes of the last block
    // are left out.
    SHA256_process(&s, file.data() + 128, 13);
    SHA256_finish(&s, state);
    const uint32_t body_digest[8] = {0x853ff937, 0x62a06ddb, 0xf722c4eb, 0xe9ddd66d,
                                     0x8f63ddae, 0xa97f521c, 0x3ecc20da, 0x7c976020};
    EXPECT_EQ(memcmp(state, body_digest, sizeof state), 0);
}

TEST(BlockTransform, RoundTripsAndDamageSpreadsToOneMoreBlock) {
    uint32_t s = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "random seed " << s);
    std::mt19937 rng(s);
    enum { BLOCKS = 6 };
    // A random password block, so the round trip does not rest on one key.
    for (int i = 0; i < 16; i++)
        kagikazu0[i] = rng();
    uint32_t random[8];
    for (uint32_t &r : random)
        r = rng();
    unsigned char plain[BLOCKS * 32], cipher[BLOCKS * 32];
    seeded_bytes(rng, plain, sizeof plain);

    Stream enc(random, 1);
    for (int n = 0; n < BLOCKS; n++) {
        uint32_t b[8];
        load_block(plain + 32 * n, b);
        Rzelko(b, enc.chain, enc.key);
        store_block(b, cipher + 32 * n);
    }
    // Checks that enciphering changed the data at all.
    EXPECT_NE(memcmp(plain, cipher, sizeof plain), 0);

    // damaged = -1 is the undamaged control run; each later value damages one block in turn.
    for (int damaged = -1; damaged < BLOCKS; damaged++) {
        SCOPED_TRACE(::testing::Message() << "damaged block " << damaged);
        unsigned char text[BLOCKS * 32];
        memcpy(text, cipher, sizeof text);
        if (damaged >= 0)
            text[32 * damaged + (damaged * 7) % 32] ^= 0x10;
        unsigned char incoming[BLOCKS * 32];
        // incoming keeps the ciphertext as fed in, because the loop below overwrites text with
        // plaintext.
        memcpy(incoming, text, sizeof incoming);
        Stream dec(random, 2);
        for (int n = 0; n < BLOCKS; n++) {
            uint32_t b[8];
            load_block(text + 32 * n, b);
            Rfukugou(b, dec.chain, dec.key, dec.invkey);
            store_block(b, text + 32 * n);
        }
        uint32_t last[8];
        load_block(incoming + 32 * (BLOCKS - 1), last);
        // Whether or not a block was damaged, the chain ends as the last incoming ciphertext
        // block.
        EXPECT_EQ(memcmp(dec.chain, last, sizeof last), 0);
        for (int n = 0; n < BLOCKS; n++) {
            const unsigned char *got = text + 32 * n, *want = plain + 32 * n;
            // The damaged block deciphers to different bytes. The next block differs by cipher ^
            // incoming of the damaged block, which is 0x10 in one byte only.
            if (n == damaged) {
                EXPECT_NE(memcmp(got, want, 32), 0) << "block " << n;
            } else if (damaged >= 0 && n == damaged + 1) {
                // The next block is off by exactly the change in its chaining value.
                for (int i = 0; i < 32; i++)
                    EXPECT_EQ(got[i] ^ want[i], cipher[32 * damaged + i] ^ incoming[32 * damaged + i])
                        << "block " << n << " byte " << i;
            } else {
                // Every other block, including all blocks two or more past the damage, must come
                // back exact, so damage spreads to one more block only.
                EXPECT_EQ(bintohex(got, 32), bintohex(want, 32)) << "block " << n;
            }
        }
    }
}

TEST(BlockTransform, ChunkedPathMatchesBlockByBlock) {
    uint32_t s = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "random seed " << s);
    std::mt19937 rng(s);
    // 128 blocks of 32 bytes, 4096 bytes in all.
    enum { CHUNK_BLOCKS = 128 };
    for (int i = 0; i < 16; i++)
        kagikazu0[i] = rng();
    uint32_t random[8];
    for (uint32_t &r : random)
        r = rng();
    std::vector<unsigned char> plain(CHUNK_BLOCKS * 32), single(plain.size()), chunked;
    seeded_bytes(rng, plain.data(), plain.size());

    Stream one(random, 1);
    for (int n = 0; n < CHUNK_BLOCKS; n++) {
        uint32_t b[8];
        load_block(plain.data() + 32 * n, b);
        Rzelko(b, one.chain, one.key);
        store_block(b, single.data() + 32 * n);
    }
    // One chunk of 128 blocks, and the same bytes fed in uneven runs (0, 1, 3, 124 blocks).
    const uint32_t runs[2][4] = {{128, 0, 0, 0}, {0, 1, 3, 124}};
    // Both run lists add up to 128, and zero-length calls must leave the data and the chain alone.
    for (const uint32_t *run : runs) {
        chunked = plain;
        Stream many(random, 1);
        unsigned char *p = chunked.data();
        for (int i = 0; i < 4; i++) {
            Rzelko_bytes(p, run[i], many.chain, many.key);
            p += 32 * run[i];
        }
        // run[1] is 0 for the first list and 1 for the second, which tells the two failures apart.
        EXPECT_EQ(bintohex(chunked), bintohex(single)) << "runs from " << run[1];
        EXPECT_EQ(memcmp(many.chain, one.chain, sizeof one.chain), 0);
    }
    // chunked holds the ciphertext from the second run list; deciphering it in one call must give
    // back the plaintext.
    Stream back(random, 2);
    Rfukugou_bytes(chunked.data(), CHUNK_BLOCKS, back.chain, back.key, back.invkey);
    EXPECT_EQ(bintohex(chunked), bintohex(plain));
}

// Entries enciphered and deciphered at the same time on threads, each with its own generator,
// come out as the job thread's generator gives them one after the other.
TEST(BlockTransform, ThreadsWithTheirOwnGeneratorsMatchOneThread) {
    uint32_t s = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "random seed " << s);
    std::mt19937 rng(s);
    // 4096 blocks times 32 bytes is 131072 bytes, 128 KiB per entry.
    enum { ENTRIES = 4, BLOCKS = 4096 };   // 128 KiB each: long enough to overlap
    for (int i = 0; i < 16; i++)
        kagikazu0[i] = rng();
    uint32_t random[ENTRIES][8];
    std::vector<unsigned char> plain[ENTRIES], serial[ENTRIES], parallel[ENTRIES];
    for (int e = 0; e < ENTRIES; e++) {
        for (uint32_t &r : random[e])
            r = rng();
        plain[e].resize(BLOCKS * 32);
        seeded_bytes(rng, plain[e].data(), plain[e].size());
        // serial holds the job thread's ciphertext; parallel starts as plaintext and is worked in
        // place by the threads.
        serial[e] = parallel[e] = plain[e];
        Stream one(random[e], 1);
        Rzelko_bytes(serial[e].data(), BLOCKS, one.chain, one.key);
    }
    auto run = [&](int e, int mode) {
        // Each thread's generator is local, so no thread draws from another's state or from the
        // job thread's.
        Ransuu g;
        uint32_t key[40], invkey[40], chain[8];
        kagikazusakusei(g, random[e], key, invkey, mode);
        memcpy(chain, random[e], sizeof chain);
        // In uneven runs, as a file loop reads them.
        for (uint32_t done = 0, n = 1; done < BLOCKS; done += n, n = n * 3 % 1000 + 1) {
            // Cuts the last run so that done ends exactly at BLOCKS. Runs go 1, 4, 13, 40, 121,
            // 364, 93, 280, 841, 524, 573, 720, 161; after 3735 blocks the next n of 484 is cut to
            // 361.
            if (n > BLOCKS - done) n = BLOCKS - done;
            unsigned char *p = parallel[e].data() + 32 * done;
            if (mode == 1)
                Rzelko_bytes(g, p, n, chain, key);
            else
                Rfukugou_bytes(g, p, n, chain, key, invkey);
        }
    };
    // Mode 2 runs on the buffers that mode 1 left as ciphertext, so deciphering must give back
    // plain.
    for (int mode = 1; mode <= 2; mode++) {
        std::vector<std::thread> workers;
        for (int e = 0; e < ENTRIES; e++)
            workers.emplace_back(run, e, mode);
        // All threads are joined before any buffer is compared.
        for (std::thread &t : workers)
            t.join();
        for (int e = 0; e < ENTRIES; e++) {
            const std::vector<unsigned char> &want = mode == 1 ? serial[e] : plain[e];
            EXPECT_TRUE(parallel[e] == want) << "entry " << e << (mode == 1 ? " enciphered" : " deciphered");
        }
    }
}

// Deciphering in two parts (the generator's words first, then the network of any runs of blocks
// in any order) gives what Rfukugou_bytes gives, and leaves the generator and chain where it does.
TEST(BlockTransform, SplitDecipheringMatchesTheSerialPath) {
    uint32_t s = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "random seed " << s);
    std::mt19937 rng(s);
    enum { BLOCKS = 1000 };
    for (int i = 0; i < 16; i++)
        kagikazu0[i] = rng();
    uint32_t random[8];
    for (uint32_t &r : random)
        r = rng();
    std::vector<unsigned char> plain(BLOCKS * 32), cipher;
    seeded_bytes(rng, plain.data(), plain.size());
    cipher = plain;
    Stream enc(random, 1);
    // The ciphertext is made on the job thread's generator, as the serial path does.
    Rzelko_bytes(cipher.data(), BLOCKS, enc.chain, enc.key);

    Ransuu serial_g, split_g;
    uint32_t key[40], invkey[40], serial_chain[8], split_chain[8];
    kagikazusakusei(serial_g, random, key, invkey, 2);
    // Both generators are set up the same way from the same random block; key and invkey get the
    // same values twice.
    kagikazusakusei(split_g, random, key, invkey, 2);
    memcpy(serial_chain, random, sizeof serial_chain);
    memcpy(split_chain, random, sizeof split_chain);
    std::vector<unsigned char> serial = cipher, split = cipher;
    // Eight words per block, filled by the whitening pass and read by the network pass.
    std::vector<uint32_t> white(BLOCKS * 8);
    // Two batches for the generator (0..399, 400..999), the network in runs from the back.
    Rfukugou_bytes(serial_g, serial.data(), BLOCKS, serial_chain, key, invkey);
    // The whitening pass takes the generator and chain through blocks in order, so two calls of
    // 400 and 600 blocks must equal one call of 1000.
    Rfukugou_whitening(split_g, split.data(), 400, split_chain, white.data());
    Rfukugou_whitening(split_g, split.data() + 400 * 32, BLOCKS - 400, split_chain,
                       white.data() + 400 * 8);
    // Each pair is {first block, count}: 997..999, 500..996, 1..499 and 0 cover all 1000 blocks
    // once, from the back.
    const uint32_t runs[][2] = {{997, 3}, {500, 497}, {1, 499}, {0, 1}};
    for (const uint32_t *r : runs)
        Rfukugou_network(split.data() + 32 * r[0], white.data() + 8 * r[0], r[1], key, invkey);
    EXPECT_TRUE(serial == plain);
    EXPECT_TRUE(split == plain);
    EXPECT_EQ(memcmp(split_chain, serial_chain, sizeof split_chain), 0);
    // Both generators must also be at the same point afterwards, not only the data and chains.
    EXPECT_EQ(makeransuu(split_g), makeransuu(serial_g)) << "generators left apart";
}
