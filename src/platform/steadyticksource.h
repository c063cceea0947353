#pragma once

#include "timing/ticksource.h"

// Milliseconds since the boot, suspend included, cut to 32 bits.
class SteadyTickSource final : public TickSource
{
public:
    std::uint32_t now() const override;
};
