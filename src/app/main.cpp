/*
 * Starts the program. It raises the open-file limit, sets up Qt with its name, style and
 * translations, and turns a termination request into a queued quit. A lock on the backup file
 * keeps a second instance from running. Then the main window is built on an environment of ticks,
 * files and serial ports.
 */
#include "platform/openfilelimit.h"
#include "platform/seriallineports.h"
#include "platform/steadyticksource.h"
#include "platform/terminationrequest.h"
#include "qttranslations.h"
#include "settings/programfiles.h"
#include "storage/programlock.h"
#include "tformmain.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Room for a crowd on the live page beside the program's own files.
    OpenFileLimit::raiseToHard();
    QApplication app(argc, argv);
    // Set before ProgramFiles is used, because the backup file's name is built from the
    // application name.
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installQtTranslations();
    // From the start: a logout, a closed terminal or Ctrl+C during start-up ends as an accepted close.
    const TerminationRequest termination;
    QObject::connect(&termination, &TerminationRequest::requested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    const ProgramFiles files = ProgramFiles::forThisProgram();
    ProgramLock lock(files.BackupFilePath());
    if (!lock.take()) {
        const QString message = QStringLiteral("Quendrel läuft bereits.");
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message);
        // A termination while the warning is open closes it, and the program still ends with 1.
        QObject::connect(&termination, &TerminationRequest::requested, &box, &QMessageBox::reject);
        box.exec();
        return 1;
    }
    const SteadyTickSource ticks;
    SerialLinePorts ports(ComDeviceTable::fromSettings(files.settingsFile), ticks);
    ProgramEnvironment environment{ticks, files, ports};
    environment.termination = &termination;
    TFormMain window(environment);
    // If the window asks to end while it is still being built, it closes without a question and
    // the event loop is never entered.
    if (window.endRequested()) {
        window.closeWithoutQuestion();
        return 0;
    }
    window.show();
    return QApplication::exec();
}
