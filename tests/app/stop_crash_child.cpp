// The program that dies in the middle of STOPP: "ROOT BOOTIDFILE" starts the main window on the test's
// folders and times Anna, then Sepp; the second backup write dies (SIGKILL) just before its rename, after
// the tape holds Sepp's STOPP line.
#include "childwindow.h"

#include <QApplication>
#include <QLocale>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <tuple>
#include <unistd.h>

// Every rename of this program passes here first. The first backup is linked into place; the next one
// replaces it by a rename, which never happens.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (QByteArray(to).endsWith("Quendrel-Sicherungsdatei.txt"))
        ::raise(SIGKILL);
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    // As the test reads the protocol back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ChildWindow child;
    if (!child.start(QApplication::arguments()))
        return 2;
    for (const auto& [number, name, milliseconds] :
         {std::tuple{"3", "Anna", 120}, std::tuple{"7", "Sepp", 80}}) {
        child.enterRunner(QString::fromLatin1(number), QString::fromLatin1(name));
        child.form->mStartClick();
        QThread::msleep(milliseconds);
        child.form->mStopClick();
        child.form->mResetClick();
    }
    // Not reached: the second run's backup write ends the program.
    return 3;
}
