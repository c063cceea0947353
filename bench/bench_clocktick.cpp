// The 10 ms clock tick on the main window: cost per tick and digits repainted per tick,
// then the CPU a really running clock takes, against a bare 10 ms timer as the floor.
// --seconds N runs each CPU measurement for N s instead of 60.
#include "app/tformmain.h"
#include "display/audiencedisplays.h"
#include "display/tformmonitor2.h"
#include "manualticksource.h"
#include "percentiles.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "scripteddialogs.h"
#include "temporaryprogram.h"
#include "timing/clockpanel.h"
#include "timing/sevensegmentdigit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int totalPaints(const QList<SevenSegmentDigit*>& digits)
{
    int paints = 0;
    for (const SevenSegmentDigit* digit : digits)
        paints += digit->paintCount();
    return paints;
}

// Simulated ticks: each advances the time by 10 ms, shows it and lets the window repaint.
void measureTicks(QTextStream& out)
{
    ManualTickSource ticks(0);
    TemporaryProgram program;
    ScriptedDialogs dialogs;
    FakeLinePorts ports;
    TFormMain form({ticks, program.files(), ports, &dialogs});
    form.show();
    QCoreApplication::processEvents();
    const QList<SevenSegmentDigit*> digits = form.findChild<ClockPanel*>()->upperDigits();
    form.raceClock().start();
    const int tickCount = 6000; // one minute of running time
    const int paintsBefore = totalPaints(digits);
    const double cpuBefore = threadCpuMs();
    for (int tick = 1; tick <= tickCount; ++tick) {
        form.ShowTime(0, tick * 10);
        QCoreApplication::processEvents();
    }
    const double cpu = threadCpuMs() - cpuBefore;
    const int paints = totalPaints(digits) - paintsBefore;
    out << QStringLiteral(
               "simulated ticks: %1, CPU per tick incl. repaint: %2 ms, digit repaints per tick: %3\n")
               .arg(tickCount)
               .arg(cpu / tickCount, 0, 'f', 4)
               .arg(static_cast<double>(paints) / tickCount, 0, 'f', 3);
}

// Notes when a digit paints itself.
class PaintTimes : public QObject
{
public:
    std::vector<qint64> at;
    QElapsedTimer clock;

    PaintTimes() { clock.start(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            at.push_back(clock.nsecsElapsed());
        return false;
    }
};

// The process's CPU while its event loop runs for the given seconds, in % of one core.
double eventLoopCpuPercent(double seconds)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuMs();
    // exit, not quit: quit would first ask the window to close, and a running clock refuses.
    QTimer::singleShot(std::chrono::milliseconds(std::lround(seconds * 1000)), Qt::PreciseTimer, qApp,
                       [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return 100 * (processCpuMs() - cpuBefore) / static_cast<double>(wall.elapsed());
}

// The floor: a process that only runs a 10 ms timer, as the race clock's.
double measureTimerFloor(QTextStream& out, double seconds)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start();
    const double percent = eventLoopCpuPercent(seconds);
    out << QStringLiteral("bare 10 ms timer for %1 s (the floor): %2 % of one core\n")
               .arg(seconds, 0, 'f', 0)
               .arg(percent, 0, 'f', 2);
    return percent;
}

// The real clock on the real tick source, with or without audience window 2 on view.
void measureRunningClock(QTextStream& out, bool withWindowTwo, double seconds, double floor)
{
    const SteadyTickSource ticks;
    TemporaryProgram program;
    ScriptedDialogs dialogs;
    FakeLinePorts ports;
    TFormMain form({ticks, program.files(), ports, &dialogs});
    form.show();
    PaintTimes paints;
    if (withWindowTwo) {
        form.displays().mModus1Click(2);
        form.displays()
            .window2()
            ->findChild<SevenSegmentDigit*>(QStringLiteral("Digit8"))
            ->installEventFilter(&paints);
    }
    QCoreApplication::processEvents();
    form.raceClock().start();
    paints.at.clear();
    const double percent = eventLoopCpuPercent(seconds);
    out << QStringLiteral("running clock for %1 s, %2: %3 % of one core, %4 x the floor\n")
               .arg(seconds, 0, 'f', 0)
               .arg(withWindowTwo ? QStringLiteral("main window and window 2 (%1 x %2) shown")
                                        .arg(form.displays().window2()->width())
                                        .arg(form.displays().window2()->height())
                                  : QStringLiteral("main window only"))
               .arg(percent, 0, 'f', 2)
               .arg(percent / floor, 0, 'f', 1);
    if (!withWindowTwo || paints.at.size() < 3)
        return;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < paints.at.size(); ++i)
        intervals.push_back(static_cast<double>(paints.at[i] - paints.at[i - 1]) / 1e6);
    const Percentiles interval = Percentiles::of(intervals);
    const long expected = std::lround(seconds * 100);
    out << QStringLiteral("window 2 hundredths digit: %1 frames of %2 ticks; interval p50 %3 ms, p99 %4 ms, "
                          "max %5 ms\n")
               .arg(paints.at.size())
               .arg(expected)
               .arg(interval.p50, 0, 'f', 2)
               .arg(interval.p99, 0, 'f', 2)
               .arg(interval.max, 0, 'f', 2);
}

// --seconds N: how long each CPU measurement runs.
double cpuSeconds(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--seconds"));
    const double seconds = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toDouble() : 60;
    return seconds > 0 ? seconds : 60;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QTextStream out(stdout);
    out << "platform: " << QGuiApplication::platformName() << "\n";
    const double seconds = cpuSeconds(QCoreApplication::arguments());
    measureTicks(out);
    const double floor = measureTimerFloor(out, seconds);
    measureRunningClock(out, false, seconds, floor);
    measureRunningClock(out, true, seconds, floor);
    return 0;
}
