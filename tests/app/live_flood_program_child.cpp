// The program as its main() builds it, under a desktop's open-file limit, for a flood of connections to
// its live page: "ROOT BOOTIDFILE FILES" start the main window on the test's folders (the live page as
// the settings there say) with soft and hard limit FILES. It prints "bereit" and whether the page
// serves; then each line "lauf NR" on stdin times a run of that runner through the window's buttons and
// prints "lauf NR", whether the window painted, and every message it showed. SIGTERM ends it as the
// program ends.
#include "app/livefeed.h"
#include "childwindow.h"
#include "platform/openfilelimit.h"
#include "platform/terminationrequest.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QSocketNotifier>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// The window drawn as it stands, and not all one colour.
bool painted(QWidget& window)
{
    const QImage image = window.grab().toImage();
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4)
        return 2;
    const rlimit limit{std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[3], nullptr, 10)};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 3;
    OpenFileLimit::raiseToHard();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TerminationRequest termination;
    QObject::connect(&termination, &TerminationRequest::requested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const QStringList args = QApplication::arguments();
    const QString& root = args[1];
    const ProgramFiles files{root + QStringLiteral("/program"), QStringLiteral("quendrel"),
                             root + QStringLiteral("/data"), root + QStringLiteral("/config/quendrel.ini")};
    SteadyTickSource ticks;
    FakeLinePorts ports;
    ScriptedDialogs dialogs;
    ProgramEnvironment environment{ticks, files, ports, &dialogs, args[2]};
    environment.termination = &termination;
    ChildWindow child;
    child.form = std::make_unique<TFormMain>(environment);
    child.form->show();
    say(QStringLiteral("bereit %1").arg(child.form->live().isServing() ? 1 : 0));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        const ssize_t count = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        const QString number = QString::fromLatin1(line).section(u' ', 1).trimmed();
        child.enterRunner(number, QStringLiteral("Gast %1").arg(number));
        child.form->mStartClick();
        QThread::msleep(30);
        child.form->mStopClick();
        child.form->mResetClick();
        QApplication::processEvents();
        say(QStringLiteral("lauf %1 %2 %3")
                .arg(number)
                .arg(painted(*child.form) ? 1 : 0)
                .arg(dialogs.messages.join(u" | ")));
    });
    return QApplication::exec();
}
