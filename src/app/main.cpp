#include "platform/steadyticksource.h"
#include "programfiles.h"
#include "tformmain.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const SteadyTickSource ticks;
    TFormMain window(ticks, ProgramFiles::forThisProgram());
    window.show();
    return QApplication::exec();
}
