// The window program refuses to start when the system's random source cannot be used: a box says
// so and no window is made, so nothing can be encrypted under a guessable seed.
#include "tests/win32/mainwnd_harness.h"

namespace {

class StartWithoutRandomSource : public MainWindowTest {};

TEST_F(StartWithoutRandomSource, ShowsWhyAndMakesNoWindow) {
    hMainWnd = NULL;
    cmdline = "\"" + prog() + "\"";
    pf_fail_random = 1;
    HWND w = initial_from(prog().c_str(), widen(cmdline).c_str());
    pf_fail_random = 0;
    EXPECT_EQ(w, (HWND)NULL);
    EXPECT_EQ(hMainWnd, (HWND)NULL);
    EXPECT_EQ(seen_boxes(),
              (std::vector<std::string>{"Zelko ver.1.95|乱数を取得できないため起動できません"}));
}

}  // namespace
