#include "systemopener.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// xdg-open hands most files over and ends at once; some desktops keep it until the program ends, and
// that program then has the file.
constexpr int AnswerWaitMs = 10000;

QString& openerProgram()
{
    static QString program = QStringLiteral("xdg-open");
    return program;
}

} // namespace

SystemOpener::Result SystemOpener::open(const QString& path)
{
    const QString opener = QStandardPaths::findExecutable(openerProgram());
    if (opener.isEmpty())
        return Result::NoOpener;
    auto* process = new QProcess;
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(opener, {path});
    if (!process->waitForStarted()) {
        delete process;
        return Result::NoOpener;
    }
    if (!process->waitForFinished(AnswerWaitMs))
        return Result::Opened; // still running: left to end on its own, then deleted
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened ? Result::Opened : Result::NoProgram;
}

void SystemOpener::setProgram(const QString& program)
{
    openerProgram() = program;
}
