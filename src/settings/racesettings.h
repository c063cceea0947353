#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The persisted settings as the program holds them in memory, with their first-start defaults.
struct RaceSettings
{
    std::uint8_t port1 = 0;  // start barrier, 0 = none
    std::uint8_t port2 = 0;  // stop barrier
    int alg = 0;             // trigger polarity of the barriers
    std::optional<int> left; // window position; none = chosen by the system
    std::optional<int> top;
    int width = 724;
    int height = 534;
    bool sound = true;
    int monitor = 0;   // audience windows' monitor, 0 or more
    int filterInd = 2; // kind of the save-as dialog, 1-based
    QString zeile;     // the event's title line
    int timer = 10;    // countdown length in seconds, 0 = none, at most MaximumCountdown
    int lauf = 2;      // runs per runner, 1 or 2
    // The live results page for phones: group [Live], "Ein" and "Port"; off until the operator turns it on.
    bool liveOn = false;
    int livePort = DefaultLivePort;

    static constexpr int MinimumWidth = 724;
    static constexpr int MinimumHeight = 534;
    // On a small screen or at a large scale factor: the fixed strips and a few rows of the protocol.
    static constexpr int LeastHeight = 380;
    static constexpr int MaximumCountdown = 9999;
    static constexpr int DefaultLivePort = 8080;
};
