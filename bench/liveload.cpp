/*
 * Reads the benchmark's live load from its command line and describes it for a report line.
 */
#include "liveload.h"

#include <cstdlib>
#include <cstring>

LiveLoad LiveLoad::fromArguments(int argc, char* argv[])
{
    LiveLoad load;
    // i + 1 < argc makes sure each option has a value after it. atoi gives 0 for a value that is
    // not a number, which for --live-clients leaves the page off.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--live-clients") == 0)
            load.phones = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--change-ms") == 0)
            load.changeEvery = std::chrono::milliseconds(std::atoi(argv[i + 1]));
    }
    return load;
}

QString LiveLoad::describe() const
{
    const QString page = phones == 0 ? QStringLiteral("without the live page")
                                     : QStringLiteral("live page on, %1 phones").arg(phones);
    return page + QStringLiteral(", race changes every %1 ms").arg(changeEvery.count());
}
