// Password rules, the password block, the fingerprint and its text form.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "cipher/kagi.h"
#include "cipher/password.h"

namespace {

const char *const EMPTY = "パスワードを入力してから処理を行って下さい";
const char *const DIFFERENT = "２つのパスワードが異なっています";
const char *const TOO_SHORT = "半角8文字以上のパスワードを入力してください";
const char *const TOO_LONG = "半角64文字以下のパスワードを入力してください";

std::string bytes(size_t n, char c = 'x') { return std::string(n, c); }

}  // namespace

TEST(PasswordCheck, Rules) {
    struct Case {
        std::string first, second;
        bool second_ignored;
        int result;
        const char *message;     // when rejected
        std::string chosen;      // when accepted
    };
    // Literals are compiled to Shift-JIS: a full-width character is two bytes.
    const Case cases[] = {
        {"", "", false, 0, EMPTY, ""},
        {bytes(7), bytes(7), false, 0, TOO_SHORT, ""},
        {bytes(8), bytes(8), false, 2, nullptr, bytes(8)},
        {bytes(64), bytes(64), false, 2, nullptr, bytes(64)},
        {bytes(65), bytes(65), false, 0, TOO_LONG, ""},
        {bytes(70), "", false, 0, TOO_LONG, ""},                  // a field read stops at 65
        {"パスワド", "パスワド", false, 2, nullptr, "パスワド"},  // 4 full-width = 8 bytes
        {"パスワa", "パスワa", false, 0, TOO_SHORT, ""},          // 3 full-width + 1 = 7 bytes
        {"password", "", false, 1, nullptr, "password"},
        {"", "password", false, 1, nullptr, "password"},          // only the second field
        {"password", "password1", false, 0, DIFFERENT, ""},       // a prefix is still different
        {"password1", "password", false, 0, DIFFERENT, ""},
        {"password", "Password", false, 0, DIFFERENT, ""},
        {"password", "other text", true, 1, nullptr, "password"}, // second field ignored
        {"", "password", true, 0, EMPTY, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "first " << c.first.size() << " bytes \"" << c.first
                                          << "\", second \"" << c.second << "\", ignored "
                                          << c.second_ignored);
        // Every word is preset to 0xEE bytes, so a rejected call is seen to leave the block
        // untouched and an accepted one must overwrite all 16 words, zero padding included.
        memset(kagikazu0, 0xEE, sizeof kagikazu0);
        const char *message = nullptr;
        // A result of 2 means both fields held the same password, 1 means only one field was used
        // (the other empty, or the second ignored), and 0 means a rejection with its message.
        int result = passwordcheck(c.first.c_str(), c.second.c_str(), c.second_ignored, &message);
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            ASSERT_NE(message, nullptr);
            EXPECT_STREQ(message, c.message);
            for (uint32_t w : kagikazu0)
                EXPECT_EQ(w, 0xEEEEEEEEu) << "a rejected password changed the password block";
            continue;
        }
        // The expected block is the chosen password zero-padded to 64 bytes and read as 16
        // little-endian words, so the 8 bytes "password" fill words 0 and 1 and leave words 2 to
        // 15 at zero.
        unsigned char expected[64] = {0};
        memcpy(expected, c.chosen.data(), c.chosen.size());
        for (int i = 0; i < 16; i++) {
            // The top byte is cast to uint32_t before shifting by 24 so that a byte of 0x80 or
            // more is not shifted into the sign bit of an int.
            uint32_t w = expected[4 * i] | (expected[4 * i + 1] << 8) | (expected[4 * i + 2] << 16) |
                         ((uint32_t)expected[4 * i + 3] << 24);
            EXPECT_EQ(kagikazu0[i], w) << "word " << i;
        }
    }
}

TEST(PasswordCheck, BlockIsLittleEndianWords) {
    const char *message;
    ASSERT_EQ(passwordcheck("password", "", false, &message), 1);
    EXPECT_EQ(kagikazu0[0], 0x73736170u);   // "pass"
    EXPECT_EQ(kagikazu0[1], 0x64726F77u);   // "word"
    for (int i = 2; i < 16; i++)
        EXPECT_EQ(kagikazu0[i], 0u);
}

// hash() is expected to reseed from kagikazu0 on each call, so back-to-back calls give the same
// value and the value changes only when passwordcheck rewrites the block.
TEST(Fingerprint, IsTheFirstOutputAfterSeedingWithThePasswordBlock) {
    // Sixteen zero seeding words give 0C511136 first (published generator vector).
    memset(kagikazu0, 0, sizeof kagikazu0);
    EXPECT_EQ(hash(), 0x0C511136u);
    EXPECT_EQ(hash(), 0x0C511136u) << "the fingerprint must not depend on earlier draws";
    const char *message;
    ASSERT_EQ(passwordcheck("password1", "password1", false, &message), 2);
    uint32_t f = hash();
    EXPECT_EQ(hash(), f);
    ASSERT_EQ(passwordcheck("password2", "", false, &message), 1);
    EXPECT_NE(hash(), f);
}

// hexchar writes exactly eight upper-case digits and a terminating NUL, hence the 9-byte buffer.
TEST(FingerprintText, HexCharAndHexVal) {
    char text[9];
    hexchar(26, text);
    EXPECT_STREQ(text, "0000001A");
    hexchar(0, text);
    EXPECT_STREQ(text, "00000000");
    hexchar(0xFEDCBA98u, text);
    EXPECT_STREQ(text, "FEDCBA98");

    // hexval reads at most eight upper-case hex digits and gives 0 for empty text, a leading
    // space, lower case or any other non-digit, so 0 also stands for a missing fingerprint.
    struct Case { const char *text; uint32_t value; };
    const Case cases[] = {
        {"1A", 26},
        {"1a", 0},                    // lower case is not what is written
        {"123456789", 0x12345678},    // the ninth digit is ignored
        {"12345678z", 0x12345678},    // so is anything after it
        {"", 0},
        {"00000000", 0},              // a stored zero reads as no fingerprint
        {"FFFFFFFF", 0xFFFFFFFF},
        {" 1A", 0},
        {"1G", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hexval(c.text), c.value) << "\"" << c.text << "\"";

    // Each value written by hexchar, including 0 and 0xFFFFFFFF at the ends of the range, must
    // read back unchanged through hexval.
    for (uint32_t v : {0u, 1u, 0x0C511136u, 0x80000000u, 0xFFFFFFFFu}) {
        hexchar(v, text);
        EXPECT_EQ(hexval(text), v) << text;
    }
}
