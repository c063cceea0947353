/*
 * Shrinks the default connection limits to what the descriptor limit leaves after the program's
 * reserve.
 */
#include "liveserverlimits.h"

#include <algorithm>

LiveServerLimits LiveServerLimits::fitting(unsigned long openFiles)
{
    LiveServerLimits limits;
    const unsigned long wanted = limits.maxConnections + limits.overLimitMargin;
    const unsigned long left = openFiles > ReservedForTheProgram ? openFiles - ReservedForTheProgram : 0;
    if (left >= wanted)
        return limits;
    // With 856 descriptors, 600 remain of the 1100 wanted: 545 connections, and the margin takes
    // the other 55.
    limits.maxConnections = static_cast<unsigned>(left * limits.maxConnections / wanted);
    limits.overLimitMargin = static_cast<unsigned>(left) - limits.maxConnections;
    limits.maxConnectionsPerAddress = std::min(limits.maxConnectionsPerAddress, limits.maxConnections);
    return limits;
}
