#include "platform/devicegroup.h"

// Windows gives a COM port to whoever opens it first; there is no group to join.
QString deviceGroup(const QString&)
{
    return {};
}
