#pragma once

#include "timing/ticksource.h"

#include <atomic>

// A tick count that tests set and advance by hand; other threads may read it.
class ManualTickSource final : public TickSource
{
public:
    explicit ManualTickSource(std::uint32_t start = 0)
        : m_now(start)
    {
    }
    std::uint32_t now() const override { return m_now; }
    void set(std::uint32_t now) { m_now = now; }
    void advance(std::uint32_t milliseconds) { m_now += milliseconds; }

private:
    std::atomic<std::uint32_t> m_now;
};
