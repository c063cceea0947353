#include "platform/bootid.h"

#include <windows.h>

// The boot counter tells the boot.
QString SystemBootIdSource()
{
    return {};
}

// Windows 8 and later count their boots here.
QString SystemBootCounter()
{
    DWORD counter = 0;
    DWORD size = sizeof counter;
    if (::RegGetValueW(
            HKEY_LOCAL_MACHINE,
            L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management\\PrefetchParameters",
            L"BootId", RRF_RT_REG_DWORD, nullptr, &counter, &size) != ERROR_SUCCESS)
        return {};
    return QString::number(counter);
}
