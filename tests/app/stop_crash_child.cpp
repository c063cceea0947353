// The program that dies in the middle of STOPP: "ROOT BOOTIDFILE" starts the main window on the test's
// folders and times Anna, then Sepp; the second backup write dies (SIGKILL) just before its rename, after
// the tape holds Sepp's STOPP line.
#include "app/tformmain.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Every rename of this program passes here first. The first backup is linked into place; the next one
// replaces it by a rename, which never happens.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (QByteArray(to).endsWith("Quendrel-Sicherungsdatei.txt"))
        ::raise(SIGKILL);
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

namespace {

void timeRun(TFormMain& form, const QString& number, const QString& name, unsigned long milliseconds)
{
    form.findChild<QComboBox*>(QStringLiteral("cbStartN"))->setCurrentText(number);
    form.findChild<QLineEdit*>(QStringLiteral("eName"))->setText(name);
    form.findChild<QLineEdit*>(QStringLiteral("eVerein"))->setText(QStringLiteral("Lofer"));
    form.findChild<QLineEdit*>(QStringLiteral("eZeit"))->setText(QStringLiteral("45,00"));
    form.mStartClick();
    QThread::msleep(milliseconds);
    form.mStopClick();
    form.mResetClick();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    // As the test reads the protocol back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3)
        return 2;
    const QString root = args[1];
    const ProgramFiles files{root + QStringLiteral("/program"), QStringLiteral("quendrel"),
                             root + QStringLiteral("/data"), root + QStringLiteral("/config/quendrel.ini")};
    SteadyTickSource ticks;
    FakeLinePorts ports;
    ScriptedDialogs dialogs;
    TFormMain form(ProgramEnvironment{ticks, files, ports, &dialogs, args[2]});
    timeRun(form, QStringLiteral("3"), QStringLiteral("Anna"), 120);
    timeRun(form, QStringLiteral("7"), QStringLiteral("Sepp"), 80);
    // Not reached: the second run's backup write ends the program.
    return 3;
}
