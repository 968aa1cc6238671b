// A window side for tests: records every box, progress step and title, and answers boxes from a
// script (answers queued in order; when the queue is empty, the kind's safe default).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/winside.h"

struct ScriptedWindow {
    struct Box {
        std::string text, caption;
        WsBoxKind kind;
    };
    std::deque<int> answers;              // WsAnswer values, taken one per box
    std::vector<Box> boxes;               // every box shown
    std::vector<unsigned> percents;       // every progress position (0 = reset)
    std::vector<std::string> counter_texts;
    std::vector<std::string> titles;
    int stop_at_percent = -1;             // sets `stopbutton` when the bar reaches it

    // Installs this object as the window side; the destructor puts back the previous one.
    ScriptedWindow();
    ~ScriptedWindow();
    ScriptedWindow(const ScriptedWindow &) = delete;
    ScriptedWindow &operator=(const ScriptedWindow &) = delete;

private:
    WindowSide saved_;
};
