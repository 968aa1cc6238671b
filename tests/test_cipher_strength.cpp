// Strength meter: byte entropy of the password to a level and its meter text.
#include <gtest/gtest.h>

#include <string>

#include "cipher/strength.h"

TEST(Strength, LevelsFromByteEntropy) {
    std::string distinct;
    for (int i = 0; i < 64; i++)
        distinct += (char)(0x21 + i);
    struct Case { std::string text; int level; const char *meter; };
    const char *request = "半角8文字以上のﾊﾟｽﾜｰﾄﾞを入力して下さい";
    const Case cases[] = {
        {"", 0, request},
        {"abcdefg", 0, request},                         // 7 bytes, high entropy
        {"aaaaaaaa", 1, "ﾊﾟｽﾜｰﾄﾞ強度 極弱　■"},          // 0 bits
        {distinct.substr(0, 8), 2, "ﾊﾟｽﾜｰﾄﾞ強度 弱　　■■"},   // exactly 24 bits
        {distinct.substr(0, 16), 4, "ﾊﾟｽﾜｰﾄﾞ強度 中　　■■■■"}, // exactly 64 bits
        {distinct.substr(0, 32), 7, "ﾊﾟｽﾜｰﾄﾞ強度 強　　■■■■■■■"}, // 160 bits
        {distinct, 12, "ﾊﾟｽﾜｰﾄﾞ強度 極超強■■■■■■■■■■■■"},     // 384 bits
        {"aaaabbbb", 1, "ﾊﾟｽﾜｰﾄﾞ強度 極弱　■"},          // 8 bits
        {"パスワード", 2, "ﾊﾟｽﾜｰﾄﾞ強度 弱　　■■"},         // 10 bytes, 0x83 four times: 25.2 bits
    };
    for (const Case &c : cases) {
        const char *meter = nullptr;
        EXPECT_EQ(password_strength(c.text.c_str(), &meter), c.level) << c.text.size() << " bytes";
        ASSERT_NE(meter, nullptr);
        EXPECT_STREQ(meter, c.meter) << c.text.size() << " bytes";
    }
}
