#include "platform/systemopener.h"

#include <QDir>
#include <QObject>
#include <QTimer>

// clang-format off
#include <windows.h> // first: the other system headers need it
#include <shellapi.h>
// clang-format on

bool SystemOpener::open(const QString& path, QObject* context, std::function<void()> noProgram)
{
    // The shell's own "open" for the file's type; it answers at once whether there is a program for it.
    const QString native = QDir::toNativeSeparators(path);
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, L"open", reinterpret_cast<LPCWSTR>(native.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32)
        return true;
    if (result != SE_ERR_NOASSOC && result != SE_ERR_ASSOCINCOMPLETE)
        return false;
    // Told after the command, as the desktop's opener tells it elsewhere.
    QTimer::singleShot(0, context, std::move(noProgram));
    return true;
}

// The shell has no opener program to name.
void SystemOpener::setProgram(const QString&) {}
