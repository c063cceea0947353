#pragma once

// What the audience windows share: the display monitor, the chosen mode and the runs per runner.
struct DisplayState
{
    int monitor = 0; // DisplayMonitor: index into the monitor list
    int mode = 1;    // DisplayMode: 1 to 3
    int runCount = 2;
};
