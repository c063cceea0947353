#include "systemopener.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

QString& openerProgram()
{
    static QString program = QStringLiteral("xdg-open");
    return program;
}

} // namespace

bool SystemOpener::open(const QString& path, QObject* context, std::function<void()> noProgram)
{
    const QString opener = QStandardPaths::findExecutable(openerProgram());
    if (opener.isEmpty())
        return false;
    // Some desktops keep the opener until the program it started ends: it belongs to the context, which
    // lets it run on when the context goes.
    auto* process = new QProcess(context);
    QObject::connect(process, &QProcess::finished, context,
                     [process, noProgram = std::move(noProgram)](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             noProgram();
                     });
    process->start(opener, {path});
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

void SystemOpener::setProgram(const QString& program)
{
    openerProgram() = program;
}
