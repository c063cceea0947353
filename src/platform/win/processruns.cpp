#include "platform/processruns.h"

#include <QFileInfo>
#include <windows.h>

bool ProcessRuns(qint64 pid, const QString& program)
{
    if (pid <= 0)
        return false;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // it runs, as another user: not to be told
    DWORD exitCode = 0;
    const bool running = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    wchar_t image[MAX_PATH * 2];
    DWORD length = MAX_PATH * 2;
    const bool named = ::QueryFullProcessImageNameW(process, 0, image, &length);
    ::CloseHandle(process);
    if (!running)
        return false;
    if (!named)
        return true;
    // A running process of another program holds a number that was the lock's owner's.
    const QString runningName =
        QFileInfo(QString::fromWCharArray(image, static_cast<qsizetype>(length))).fileName();
    return runningName.compare(QFileInfo(program).fileName(), Qt::CaseInsensitive) == 0;
}
