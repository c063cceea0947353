#pragma once

#include <QString>
#include <chrono>

// What a benchmark of the window puts on it through the live page: phones on the event stream (0: the
// page stays off) and how often the race changes meanwhile. "--live-clients N" and "--change-ms N".
struct LiveLoad
{
    int phones = 500;
    // Far busier than a race (a few changes per run), so the phones are always being sent something.
    std::chrono::milliseconds changeEvery{100};

    static LiveLoad fromArguments(int argc, char* argv[]);
    // The same changes without the page.
    LiveLoad withoutPage() const { return {0, changeEvery}; }
    QString describe() const;
};
