#include "programlock.h"

#include <QDir>
#include <QFileInfo>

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
    if (m_lock.tryLock(0))
        return true;
    return m_lock.error() != QLockFile::LockFailedError;
}
