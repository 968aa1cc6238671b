// The test programs' main: runs every test and exits with SKIPPED_EXIT when nothing ran but
// skipped tests, so CTest lists such a program as skipped instead of passed.
#include <gtest/gtest.h>

namespace {
const int SKIPPED_EXIT = 77;   // also set as each test's SKIP_RETURN_CODE
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    const ::testing::UnitTest *unit = ::testing::UnitTest::GetInstance();
    if (result == 0 && unit->skipped_test_count() > 0 && unit->successful_test_count() == 0)
        return SKIPPED_EXIT;
    return result;
}
