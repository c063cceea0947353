#pragma once

#include <QLockFile>
#include <QString>

// One program per backup: a lock file beside the backup, held while the program runs, so a second copy
// never takes up the first one's run or writes over its rows. A lock left by a program that died (a
// crash, a kill) is taken over.
class ProgramLock
{
public:
    explicit ProgramLock(const QString& backupPath);

    // False only when another running program holds the lock. A folder where no lock can be written
    // holds no backup either: the program goes on without the lock then.
    bool take();

private:
    QString m_path;
    QLockFile m_lock;
};
