#pragma once

#include <cstdint>

// The system's millisecond tick count, read as an unsigned 32-bit value that may wrap.
class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t now() const = 0;
};

// How many ms the tick `later` lies after `earlier`, negative when it lies before; the counter may
// wrap between them, so ticks less than 2^31 ms apart compare right.
inline std::int32_t tickDifference(std::uint32_t later, std::uint32_t earlier)
{
    return static_cast<std::int32_t>(later - earlier);
}
