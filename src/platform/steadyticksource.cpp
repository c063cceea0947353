#include "steadyticksource.h"

#include <ctime>

std::uint32_t SteadyTickSource::now() const
{
    // The boot-time clock counts on through a laptop's suspend, so a run across a closed lid keeps its
    // true time; the monotonic clock would stand still meanwhile.
    timespec sinceBoot{};
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    const auto milliseconds = static_cast<std::uint64_t>(sinceBoot.tv_sec) * 1000u +
                              static_cast<std::uint64_t>(sinceBoot.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(milliseconds);
}
