#include "platform/openfilelimit.h"

#include <limits>

// Windows sets no such limit on handles and sockets: the live server takes the connections it is made for.
unsigned long OpenFileLimit::raiseToHard()
{
    return soft();
}

unsigned long OpenFileLimit::soft()
{
    return std::numeric_limits<unsigned long>::max();
}
