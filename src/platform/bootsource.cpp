#include "bootid.h"

QString SystemBootIdSource()
{
    return QStringLiteral("/proc/sys/kernel/random/boot_id");
}

// The kernel's file tells the boot; there is no counter.
QString SystemBootCounter()
{
    return {};
}
