// The program that crashes in the resume test: "ROOT BOOTIDFILE [typed]" starts the main window on the
// test's folders with the machine's tick, starts a run for runner 7 (with "typed", then types runner 8's
// name and club, as the operator does while the runner runs), prints its start tick and waits to be killed.
#include "childwindow.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    ChildWindow child;
    if (!child.start(QApplication::arguments()))
        return 2;
    child.form->show();
    child.enterRunner(QStringLiteral("7"), QStringLiteral("Sepp"));
    child.form->mStartClick();
    if (QApplication::arguments().value(3) == u"typed")
        child.typeRunnerDuringTheRun(QStringLiteral("8"), QStringLiteral("Anna"), QStringLiteral("Unken"));
    std::printf("%u\n", child.form->raceClock().StartTick());
    std::fflush(stdout);
    return QApplication::exec();
}
