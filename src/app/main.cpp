#include "platform/seriallineports.h"
#include "platform/steadyticksource.h"
#include "platform/terminationrequest.h"
#include "qttranslations.h"
#include "settings/programfiles.h"
#include "tformmain.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installQtTranslations();

    const SteadyTickSource ticks;
    const ProgramFiles files = ProgramFiles::forThisProgram();
    SerialLinePorts ports(ComDeviceTable::fromSettings(files.settingsFile), ticks);
    TFormMain window({ticks, files, ports});
    const TerminationRequest termination;
    QObject::connect(&termination, &TerminationRequest::requested, &window, &TFormMain::closeWithoutQuestion);
    QObject::connect(&termination, &TerminationRequest::requested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
