// The program that crashes in the resume test: "ROOT BOOTIDFILE" starts the main window on the test's
// folders with the machine's tick, starts a run for runner 7, prints its start tick and waits to be killed.
#include "app/tformmain.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "scripteddialogs.h"
#include "timing/commandbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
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
    form.show();
    form.findChild<QComboBox*>(QStringLiteral("cbStartN"))->setCurrentText(QStringLiteral("7"));
    form.findChild<QLineEdit*>(QStringLiteral("eName"))->setText(QStringLiteral("Sepp"));
    form.findChild<QLineEdit*>(QStringLiteral("eVerein"))->setText(QStringLiteral("Lofer"));
    form.findChild<QLineEdit*>(QStringLiteral("eZeit"))->setText(QStringLiteral("45,00"));
    form.mStartClick();
    std::printf("%u\n", form.raceClock().StartTick());
    std::fflush(stdout);
    return QApplication::exec();
}
