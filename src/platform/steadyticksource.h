#pragma once

#include "timing/ticksource.h"

// Milliseconds of the monotonic clock, cut to 32 bits.
class SteadyTickSource final : public TickSource
{
public:
    std::uint32_t now() const override;
};
