// SHA-256 against published vectors, feeding in pieces, Base64, and the key-file digest text.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "cipher/sha256.h"
#include "jobs/sha256_file.h"
#include "support/fs.h"
#include "test_cipher_hex.h"

namespace {

// Finishes the digest and gives it in the usual hex form (H0 first, big-endian words).
std::string finish_hex(Sha256 *s) {
    uint32_t state[8];
    char text[65];
    SHA256_finish(s, state);
    for (int i = 0; i < 8; i++)
        snprintf(text + 8 * i, 9, "%08x", (unsigned)state[i]);
    return text;
}

// Digest of `message` fed `piece` bytes at a time.
std::string digest_hex(const std::string &message, size_t piece) {
    Sha256 s;
    SHA256_int(&s);
    const unsigned char *p = (const unsigned char *)message.data();
    for (size_t at = 0; at < message.size(); at += piece)
        SHA256_process(&s, p + at, message.size() - at < piece ? message.size() - at : piece);
    return finish_hex(&s);
}

struct Vector { std::string message; const char *digest; };

// FIPS 180-2 examples, and lengths around the padding boundaries; the digests of the 'a' runs
// were taken with `sha256sum` on the command line.
const Vector vectors[] = {
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(0, 'a'), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
};

}  // namespace

TEST(Sha256, PublishedVectorsWholeAndInPieces) {
    for (const Vector &v : vectors) {
        SCOPED_TRACE(::testing::Message() << v.message.size() << " bytes");
        EXPECT_EQ(digest_hex(v.message, v.message.size() + 1), v.digest);
        for (size_t piece : {1, 3, 63, 64})
            EXPECT_EQ(digest_hex(v.message, piece), v.digest) << "pieces of " << piece;
    }
}

TEST(Sha256, SplitAtEveryOffsetEqualsWhole) {
    const Vector &v = vectors[1];   // 56 bytes: the length runs into a second block
    for (size_t cut = 0; cut <= v.message.size(); cut++) {
        Sha256 s;
        const unsigned char *p = (const unsigned char *)v.message.data();
        SHA256_int(&s);
        SHA256_process(&s, p, cut);
        SHA256_process(&s, p + cut, v.message.size() - cut);
        EXPECT_EQ(finish_hex(&s), v.digest) << "cut at " << cut;
    }
}

TEST(Sha256, MillionA) {
    // FIPS 180-2, third example; fed in uneven pieces that straddle block edges.
    const std::string million(1000000, 'a');
    const char *digest = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    EXPECT_EQ(digest_hex(million, million.size()), digest);
    EXPECT_EQ(digest_hex(million, 4097), digest);
}

TEST(Base64, Rfc4648Vectors) {
    // RFC 4648 section 10; each encoding ends with CR LF.
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"", "\r\n"},
        {"f", "Zg==\r\n"},
        {"fo", "Zm8=\r\n"},
        {"foo", "Zm9v\r\n"},
        {"foob", "Zm9vYg==\r\n"},
        {"fooba", "Zm9vYmE=\r\n"},
        {"foobar", "Zm9vYmFy\r\n"},
    };
    for (const Case &c : cases) {
        char text[32];
        memset(text, '#', sizeof text);
        encode64((const unsigned char *)c.in, (int)strlen(c.in), text);
        EXPECT_STREQ(text, c.out) << "\"" << c.in << "\"";
    }
}

TEST(KeyFileText, AbcDigestBytesAndText) {
    // The digest of "abc" with each word written least significant byte first, and its
    // 43-character Base64 text (published with the key-file feature).
    Sha256 s;
    uint32_t state[8];
    unsigned char bytes[32];
    SHA256_int(&s);
    SHA256_process(&s, (const unsigned char *)"abc", 3);
    SHA256_finish(&s, state);
    digest_bytes(state, bytes);
    EXPECT_EQ(bintohex(bytes, 32),
              "bf1678baeacf018fde4041412322ae5da36103b09c7a179661ff10b4ad1500f2");
    char text[50];
    encode64(bytes, 32, text);
    EXPECT_STREQ(text, "vxZ4uurPAY/eQEFBIyKuXaNhA7CceheWYf8QtK0VAPI=\r\n");
}

TEST(Sha256File, FilesOfEveryLengthAndTheKeyFileText) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const Vector &v : vectors) {
        std::string path = dir.at("message.bin");
        ASSERT_TRUE(write_file(path, v.message));
        uint32_t state[8];
        ASSERT_EQ(SHA256(path.c_str(), state), 0) << v.message.size() << " bytes";
        char text[65];
        for (int i = 0; i < 8; i++)
            snprintf(text + 8 * i, 9, "%08x", (unsigned)state[i]);
        EXPECT_STREQ(text, v.digest) << v.message.size() << " bytes";
    }
    // Longer than one read: the million-'a' example.
    std::string path = dir.at("million.bin");
    ASSERT_TRUE(write_file(path, std::string(1000000, 'a')));
    char text[44];
    ASSERT_EQ(digest_text(path.c_str(), text), 0);
    // cdc76e5c...2cd0 with each word reversed, Base64, first 43 characters (python3 hashlib/base64).
    EXPECT_STREQ(text, "XG7HzZL7FJnix6GBZz7XhEiagPEOIJekzDltBNAsEcc");

    // A Shift-JIS name whose second character has the trail byte 0x5C ('\').
    path = dir.at("ソフト鍵.key");
    ASSERT_TRUE(write_file(path, "abc"));
    ASSERT_EQ(digest_text(path.c_str(), text), 0);
    EXPECT_STREQ(text, "vxZ4uurPAY/eQEFBIyKuXaNhA7CceheWYf8QtK0VAPI");
    EXPECT_EQ(strlen(text), 43u);
}

TEST(Sha256File, MissingFileOrFolderFails) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    uint32_t state[8];
    char text[44] = "unchanged";
    EXPECT_EQ(SHA256(dir.at("absent.bin").c_str(), state), 1);
    EXPECT_EQ(digest_text(dir.at("absent.bin").c_str(), text), 1);
    EXPECT_STREQ(text, "");
    std::string folder = dir.path();
    folder.pop_back();   // the folder itself, without its trailing '\'
    EXPECT_EQ(SHA256(folder.c_str(), state), 1);
}
