// The program that crashes in the resume test: "ROOT BOOTIDFILE" starts the main window on the test's
// folders with the machine's tick, starts a run for runner 7, prints its start tick and waits to be killed.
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
    std::printf("%u\n", child.form->raceClock().StartTick());
    std::fflush(stdout);
    return QApplication::exec();
}
