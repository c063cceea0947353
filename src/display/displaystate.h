#pragma once

#include <functional>

// What the audience windows share. The display monitor and the runs per runner are read where they
// are kept (the settings, the protocol), so no window holds a copy that could fall behind.
struct DisplayState
{
    const int& monitor;            // DisplayMonitor: index into the monitor list
    std::function<int()> runCount; // runs per runner
    int mode = 1;                  // DisplayMode: 1 to 4
};
