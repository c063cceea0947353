#include "processruns.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>

bool ProcessRuns(qint64 pid, const QString& program)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) == -1 && errno == ESRCH))
        return false;
    // A running process of another program holds a number that was the lock's owner's.
    QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    running.remove(QStringLiteral(" (deleted)")); // the program file replaced by an update
    if (running.isEmpty())
        return true; // not to be told: the owner may run
    QFileInfo owner(program);
    if (owner.isSymLink())
        owner.setFile(owner.symLinkTarget());
    return QFileInfo(running).fileName() == owner.fileName();
}
