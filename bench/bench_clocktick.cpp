// The 10 ms clock tick on the main window: cost per tick and digits repainted per tick,
// then the CPU a really running clock takes, against a bare 10 ms timer as the floor and against a bare
// program painting one digit per frame as the floor of Qt's painting (--seconds N runs each CPU
// measurement for N s instead of 60). Twice: without the live page, then with it on and 500 phones
// on its event stream (--live-clients N), the race changing every 100 ms in both (--change-ms N), and the
// ratio of the two.
//
// Release build, Xvfb, 2 cores shared with other work, protocol of 200 rows, 500 phones. Changes every
// 100 ms: CPU per simulated tick 0.059 -> 0.188 ms (x3.2; with a single phone already x1.8: the snapshot
// is made on the interface thread), tick wall time p99 x12, running clock CPU with the server x3.8,
// window 2 frame interval p99 23.0 -> 19.1 ms (x0.83, the phase without was the noisier). Changes every
// 1000 ms: CPU per tick x1.37, tick wall p99 x5.6, frame interval p99 15.0 -> 15.9 ms (x1.06).
#include "app/tformmain.h"
#include "benchrows.h"
#include "display/audiencedisplays.h"
#include "display/tformmonitor2.h"
#include "livefeedphones.h"
#include "liveload.h"
#include "manualticksource.h"
#include "percentiles.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "racechanges.h"
#include "scripteddialogs.h"
#include "temporaryprogram.h"
#include "timing/clockpanel.h"
#include "timing/sevensegmentdigit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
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

// What a phase measured of the window's ticks and frames.
struct TickFigures
{
    double cpuPerTick = 0;  // ms, simulated ticks, the interface thread
    Percentiles tickTime;   // ms, simulated ticks, wall clock
    double clockCpu = 0;    // % of one core, the running clock with window 2, without the phones' reading
    Percentiles frameTimes; // ms between window 2's frames
};

// The window with its live page under `load` and the race's protocol.
struct BenchWindow
{
    TemporaryProgram program;
    ScriptedDialogs dialogs;
    FakeLinePorts ports;
    TFormMain form;
    std::unique_ptr<LiveClients> clients;
    RaceChanges changes;

    BenchWindow(const TickSource& ticks, const LiveLoad& load)
        : form({ticks, program.files(), ports, &dialogs})
        , changes(form.session())
    {
        form.show();
        form.session().takeRebuiltProtocol(program.path(QStringLiteral("zeitband.txt")),
                                           benchRows(RaceDayRows));
        clients = phonesFollowing(form.live(), load.phones);
        QCoreApplication::processEvents();
    }
    double phonesCpuMs() const { return clients ? clients->readerCpuMs() : 0; }
    void report(QTextStream& out)
    {
        if (clients)
            out << phonesReport(*clients, changes);
    }
};

// Simulated ticks: each advances the time by 10 ms, shows it and lets the window repaint; the race
// changes as often in simulated time as the load says.
void measureTicks(QTextStream& out, const LiveLoad& load, TickFigures& figures)
{
    ManualTickSource ticks(0);
    BenchWindow window(ticks, load);
    const long ticksPerChange = std::max(1L, static_cast<long>(load.changeEvery.count() / 10));
    TFormMain& form = window.form;
    const QList<SevenSegmentDigit*> digits = form.findChild<ClockPanel*>()->upperDigits();
    form.raceClock().start();
    const int tickCount = 6000; // one minute of running time
    const int paintsBefore = totalPaints(digits);
    const double cpuBefore = threadCpuMs();
    std::vector<double> tickTimes;
    for (int tick = 1; tick <= tickCount; ++tick) {
        QElapsedTimer wall;
        wall.start();
        if (tick % ticksPerChange == 0)
            window.changes.next();
        form.ShowTime(0, tick * 10);
        QCoreApplication::processEvents();
        tickTimes.push_back(static_cast<double>(wall.nsecsElapsed()) / 1e6);
    }
    const double cpu = threadCpuMs() - cpuBefore;
    const int paints = totalPaints(digits) - paintsBefore;
    figures.cpuPerTick = cpu / tickCount;
    figures.tickTime = Percentiles::of(tickTimes);
    out << QStringLiteral(
               "simulated ticks: %1, CPU per tick incl. repaint: %2 ms, digit repaints per tick: %3, "
               "wall time per tick p50 %4 ms, p99 %5 ms, max %6 ms\n")
               .arg(tickCount)
               .arg(figures.cpuPerTick, 0, 'f', 4)
               .arg(static_cast<double>(paints) / tickCount, 0, 'f', 3)
               .arg(figures.tickTime.p50, 0, 'f', 3)
               .arg(figures.tickTime.p99, 0, 'f', 3)
               .arg(figures.tickTime.max, 0, 'f', 3);
    window.report(out);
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

// Window 2's frames against the ticks of the time they took, and the intervals between them.
void reportFrames(QTextStream& out, const std::vector<qint64>& paintTimes, double seconds,
                  TickFigures& figures)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < paintTimes.size(); ++i)
        intervals.push_back(static_cast<double>(paintTimes[i] - paintTimes[i - 1]) / 1e6);
    figures.frameTimes = Percentiles::of(intervals);
    const long expected = std::lround(seconds * 100);
    out << QStringLiteral("window 2 hundredths digit: %1 frames of %2 ticks; interval p50 %3 ms, p99 %4 ms, "
                          "max %5 ms\n")
               .arg(paintTimes.size())
               .arg(expected)
               .arg(figures.frameTimes.p50, 0, 'f', 2)
               .arg(figures.frameTimes.p99, 0, 'f', 2)
               .arg(figures.frameTimes.max, 0, 'f', 2);
}

// The process's CPU while its event loop runs for the given seconds, in % of one core; less the
// phones' reading thread, which real phones would not cost.
double eventLoopCpuPercent(
    double seconds, const std::function<double()>& notCounted = [] { return 0.0; })
{
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuMs() - notCounted();
    // exit, not quit: quit would first ask the window to close, and a running clock refuses.
    QTimer::singleShot(std::chrono::milliseconds(std::lround(seconds * 1000)), Qt::PreciseTimer, qApp,
                       [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return 100 * (processCpuMs() - notCounted() - cpuBefore) / static_cast<double>(wall.elapsed());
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

// A digit of the floor program: it fills itself black or white, changing on every frame.
class FloorDigit : public QWidget
{
public:
    using QWidget::QWidget;
    bool lit = false;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), lit ? Qt::white : Qt::black); }
};

// Where a window shows its hundredths digit.
struct FramedDigit
{
    QSize window;
    QRect digit;
};

FramedDigit framedDigit(const QWidget& window)
{
    const auto* digit = window.findChild<SevenSegmentDigit*>(QStringLiteral("Digit8"));
    return {window.size(), QRect(digit->mapTo(&window, QPoint()), digit->size())};
}

// The main window's hundredths digit, and window 2's when shown, as the clock benchmark has them.
QList<FramedDigit> framedDigits(bool withWindowTwo)
{
    const SteadyTickSource ticks;
    BenchWindow window(ticks, LiveLoad{}.withoutPage());
    QList<FramedDigit> digits{framedDigit(window.form)};
    if (withWindowTwo) {
        window.form.displays().mModus1Click(2);
        QCoreApplication::processEvents();
        digits.append(framedDigit(*window.form.displays().window2()));
    }
    return digits;
}

// The floor of Qt's painting: a program that runs the 10 ms timer and on every second tick, as the
// clock's frames fall on a 60 Hz monitor, repaints one widget of the hundredths digit's size and place
// in a window of the main window's size, and with window 2 one in a window of its size too.
double measurePaintFloor(QTextStream& out, double seconds, bool withWindowTwo)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    QList<FloorDigit*> digits;
    for (const FramedDigit& framed : framedDigits(withWindowTwo)) {
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->resize(framed.window);
        digits.append(new FloorDigit(windows.back().get()));
        digits.back()->setAttribute(Qt::WA_OpaquePaintEvent);
        digits.back()->setGeometry(framed.digit);
        windows.back()->show();
    }
    QCoreApplication::processEvents();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    int tick = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++tick % 2 != 0)
            return;
        for (FloorDigit* digit : digits) {
            digit->lit = !digit->lit;
            digit->update();
        }
    });
    timer.start();
    const double percent = eventLoopCpuPercent(seconds);
    out << QStringLiteral("bare 10 ms timer painting one digit every second tick for %1 s, %2: %3 % of one "
                          "core (the floor of painting)\n")
               .arg(seconds, 0, 'f', 0)
               .arg(withWindowTwo ? QStringLiteral("in two windows") : QStringLiteral("in one window"))
               .arg(percent, 0, 'f', 2);
    return percent;
}

// The floors a running clock is measured against.
struct Floors
{
    double timer = 0;        // a bare 10 ms timer
    double paintMain = 0;    // and a digit painted per frame in one window
    double paintWithTwo = 0; // in two windows
};

// The real clock on the real tick source, with or without audience window 2 on view.
void measureRunningClock(QTextStream& out, bool withWindowTwo, const LiveLoad& load, double seconds,
                         const Floors& floors, TickFigures& figures)
{
    const SteadyTickSource ticks;
    BenchWindow window(ticks, load);
    TFormMain& form = window.form;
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
    window.changes.every(load.changeEvery);
    paints.at.clear();
    figures.clockCpu = eventLoopCpuPercent(seconds, [&window] { return window.phonesCpuMs(); });
    const double paintFloor = withWindowTwo ? floors.paintWithTwo : floors.paintMain;
    out << QStringLiteral("running clock for %1 s, %2: %3 % of one core, %4 x the floor, %5 x the floor of "
                          "painting\n")
               .arg(seconds, 0, 'f', 0)
               .arg(withWindowTwo ? QStringLiteral("main window and window 2 (%1 x %2) shown")
                                        .arg(form.displays().window2()->width())
                                        .arg(form.displays().window2()->height())
                                  : QStringLiteral("main window only"))
               .arg(figures.clockCpu, 0, 'f', 2)
               .arg(figures.clockCpu / floors.timer, 0, 'f', 1)
               .arg(figures.clockCpu / paintFloor, 0, 'f', 2);
    if (withWindowTwo && paints.at.size() >= 3)
        reportFrames(out, paints.at, seconds, figures);
    window.report(out);
}

// The three measurements of one phase; the running clock's CPU is the one with window 2.
TickFigures measurePhase(QTextStream& out, const LiveLoad& load, double seconds, const Floors& floors)
{
    out << load.describe() << ":\n";
    TickFigures figures;
    measureTicks(out, load, figures);
    measureRunningClock(out, false, load, seconds, floors, figures);
    measureRunningClock(out, true, load, seconds, floors, figures);
    return figures;
}

// --seconds N: how long each CPU measurement runs.
double cpuSeconds(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--seconds"));
    const double seconds = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toDouble() : 60;
    return seconds > 0 ? seconds : 60;
}

QString ratio(double with, double without)
{
    return without > 0 ? QString::number(with / without, 'f', 2) : QStringLiteral("-");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    const LiveLoad load = LiveLoad::fromArguments(argc, argv);
    QTextStream out(stdout);
    out << "platform: " << QGuiApplication::platformName() << "\n";
    const double seconds = cpuSeconds(QCoreApplication::arguments());
    Floors floors;
    floors.timer = measureTimerFloor(out, seconds);
    floors.paintMain = measurePaintFloor(out, seconds, false);
    floors.paintWithTwo = measurePaintFloor(out, seconds, true);
    const TickFigures without = measurePhase(out, load.withoutPage(), seconds, floors);
    if (load.phones == 0)
        return 0;
    const TickFigures with = measurePhase(out, load, seconds, floors);
    out << "with / without the phones (goal: at most 1.10): CPU per simulated tick "
        << ratio(with.cpuPerTick, without.cpuPerTick) << ", tick wall time p50 "
        << ratio(with.tickTime.p50, without.tickTime.p50) << " p99 "
        << ratio(with.tickTime.p99, without.tickTime.p99) << ", running clock CPU "
        << ratio(with.clockCpu, without.clockCpu) << ", window 2 frame interval p50 "
        << ratio(with.frameTimes.p50, without.frameTimes.p50) << " p99 "
        << ratio(with.frameTimes.p99, without.frameTimes.p99) << "\n";
    return 0;
}
