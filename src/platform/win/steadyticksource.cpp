#include "platform/steadyticksource.h"

#include <windows.h>

std::uint32_t SteadyTickSource::now() const
{
    // Counts on through sleep and hibernation, so a run across a closed lid keeps its true time.
    return static_cast<std::uint32_t>(::GetTickCount64());
}
