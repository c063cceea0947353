#pragma once

#include "portchoice.h"

#include <optional>

// The settings the settings dialog shows and changes, as the program holds them in memory.
struct CfgSettings
{
    std::optional<PortChoice> ports; // the barrier ports; none: no entry of the port list is chosen
    int alg = 0;                     // trigger polarity: 0 "Ein", 1 "Aus"
    int countdownLength = 10;        // seconds, 0 = no countdown
    int runCount = 2;                // runs per runner, 1 or 2
    int displayMonitor = 0;          // the audience windows' monitor
    bool liveOn = false;             // the live results page for phones
    int livePort = 8080;
};
