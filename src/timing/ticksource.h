#pragma once

#include <cstdint>

// The system's millisecond tick count, read as an unsigned 32-bit value that may wrap.
class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t now() const = 0;
};
