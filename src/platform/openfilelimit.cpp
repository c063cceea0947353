/*
 * Reads the process's limit on open descriptors through getrlimit and raises it with setrlimit,
 * reporting the soft limit as a count in which no limit becomes the largest unsigned long.
 */
#include "openfilelimit.h"

#include <limits>
#include <sys/resource.h>

namespace {

unsigned long asCount(rlim_t limit)
{
    return limit == RLIM_INFINITY ? std::numeric_limits<unsigned long>::max()
                                  : static_cast<unsigned long>(limit);
}

} // namespace

unsigned long OpenFileLimit::raiseToHard()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur != limit.rlim_max) {
        // Soft and hard both set to the hard limit; if setrlimit fails, the soft limit read before
        // is what gets returned.
        rlimit raised{limit.rlim_max, limit.rlim_max};
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return asCount(limit.rlim_cur);
}

unsigned long OpenFileLimit::soft()
{
    rlimit limit{};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? asCount(limit.rlim_cur) : 0;
}
