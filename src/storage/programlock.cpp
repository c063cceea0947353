#include "programlock.h"

#include "platform/processruns.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

ProgramLock::ProgramLock(const QString& backupPath)
    : m_path(backupPath + QStringLiteral(".lock"))
    , m_lock(m_path)
{
    // A lock is never stale by age: a race lasts all day.
    m_lock.setStaleLockTime(0);
}

bool ProgramLock::take()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath()); // the user's data folder, at the first start
    if (m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError)
        return true;
    // Taking over a dead program's lock needs room for a helper file, which a full disk doesn't have;
    // whether its owner still runs needs none.
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock.getLockInfo(&pid, &host, &program) ||
        (host == QSysInfo::machineHostName() && !ProcessRuns(pid, program))) {
        m_lock.removeStaleLockFile();
        m_lock.tryLock(0); // without room no lock is written: the program goes on without one
        return true;
    }
    return false;
}
