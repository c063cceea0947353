#pragma once

#include <algorithm>
#include <vector>

// The median, the 99th percentile and the largest of a set of measurements.
struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;

    static Percentiles of(std::vector<double> values)
    {
        if (values.empty())
            return {};
        std::sort(values.begin(), values.end());
        const auto at = [&](double fraction) {
            return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
        };
        return {at(0.50), at(0.99), values.back()};
    }
};
