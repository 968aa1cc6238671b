// Bounded copies into path buffers fail instead of cutting a path short.
#include <gtest/gtest.h>
#include <string.h>

#include "platform/platform.h"

TEST(BoundedStrings, CopyAndAppendFitOrFailWhole) {
    char buf[8];
    EXPECT_TRUE(pf_strcpy(buf, sizeof buf, "1234567"));   // 7 bytes + NUL fit exactly
    EXPECT_STREQ(buf, "1234567");
    EXPECT_FALSE(pf_strcpy(buf, sizeof buf, "12345678"));  // one byte too many
    EXPECT_STREQ(buf, "1234567");                          // left unchanged
    ASSERT_TRUE(pf_strcpy(buf, sizeof buf, "abc"));
    EXPECT_TRUE(pf_strcat(buf, sizeof buf, "defg"));
    EXPECT_STREQ(buf, "abcdefg");
    EXPECT_FALSE(pf_strcat(buf, sizeof buf, "h"));
    EXPECT_STREQ(buf, "abcdefg");
}

TEST(BoundedStrings, FixtureFolderIsWindowsShaped) {
    // The fixture path reaches the core with '\' separators, as every path does.
    EXPECT_NE(strchr(ZELKO_FIXTURES, '\\'), nullptr);
    EXPECT_EQ(strchr(ZELKO_FIXTURES, '/'), nullptr);
}
