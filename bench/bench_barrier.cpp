// Light-barrier edges through the real line watcher (against a pseudo-terminal whose modem lines the
// fake modem serves) while the main window's clock runs and repaints its digits every 10 ms:
// the error of the tick a barrier command uses, and the delay until the interface thread handles the edge.
// Twice: without the live page, then with it on and 500 phones on its event stream (--live-clients N),
// the race changing every 100 ms in both (--change-ms N), and the ratio of the two.
//
// Release build, Xvfb, 2 cores shared with other work, protocol of 200 rows. Changes every 100 ms
// (1.3 GB to the phones in 15 s): tick read p99 0.18-0.23 ms without, 1.2-2.4 ms with 500 phones (x7-10);
// tick error p99 1 ms both (once 2 ms); handler latency p99 x3-4. Changes every 1000 ms: tick read p99
// 0.23 / 0.26 ms (x1.09), tick error p99 1 / 1 ms. The machine's own noise moves p99 by tens of percent
// between runs of the same phase.
#include "app/tformmain.h"
#include "benchrows.h"
#include "fakemodem.h"
#include "livefeedphones.h"
#include "liveload.h"
#include "percentiles.h"
#include "platform/fakelineports.h"
#include "platform/seriallineports.h"
#include "racechanges.h"
#include "scripteddialogs.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t tickAt(Clock::time_point at)
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

constexpr std::size_t EdgeCount = 2400;

struct Edge
{
    Clock::time_point at;
    std::uint32_t tick;
};

// The steady tick count, noting the exact moment each time a thread other than the interface thread
// (the watcher) reads it.
class WatchedTicks final : public TickSource
{
public:
    std::uint32_t now() const override
    {
        const Clock::time_point at = Clock::now();
        if (std::this_thread::get_id() != m_interfaceThread) {
            const std::lock_guard lock(m_lock);
            m_watcherReads.push_back(at);
        }
        return tickAt(at);
    }
    std::vector<Clock::time_point> watcherReads() const
    {
        const std::lock_guard lock(m_lock);
        return m_watcherReads;
    }

private:
    std::thread::id m_interfaceThread = std::this_thread::get_id();
    mutable std::mutex m_lock;
    mutable std::vector<Clock::time_point> m_watcherReads;
};

QString line(const QString& name, const Percentiles& p, const QString& unit)
{
    return QStringLiteral("%1  p50 %2 %5  p99 %3 %5  max %4 %5\n")
        .arg(name, -42)
        .arg(p.p50, 0, 'f', 3)
        .arg(p.p99, 0, 'f', 3)
        .arg(p.max, 0, 'f', 3)
        .arg(unit);
}

// The time between each edge and the watcher's first tick read after it. Reads and edges are not one to
// one: the watcher looks again when an edge came while it read the lines.
std::vector<double> readDelays(const std::vector<Edge>& edges, const std::vector<Clock::time_point>& reads)
{
    std::vector<double> delays;
    std::size_t read = 0;
    for (const Edge& edge : edges) {
        while (read < reads.size() && reads[read] < edge.at)
            ++read;
        if (read == reads.size())
            break;
        delays.push_back(std::chrono::duration<double, std::milli>(reads[read] - edge.at).count());
    }
    return delays;
}

// What one phase measured, each in ms.
struct EdgeFigures
{
    std::size_t handled = 0;
    std::size_t watcherReads = 0;
    QString phones; // what the phones received
    Percentiles readDelay;
    Percentiles tickError;
    Percentiles tickErrorAtHandling;
    Percentiles latency;
};

std::vector<std::pair<QString, Percentiles EdgeFigures::*>> figureNames()
{
    return {{QStringLiteral("edge to tick read in the watcher"), &EdgeFigures::readDelay},
            {QStringLiteral("tick error, taken in the watcher"), &EdgeFigures::tickError},
            {QStringLiteral("tick error, if taken when handled"), &EdgeFigures::tickErrorAtHandling},
            {QStringLiteral("edge to handler latency"), &EdgeFigures::latency}};
}

// The edges through the watcher with the window's clock running, the live page under `load`.
EdgeFigures measureEdges(const LiveLoad& load)
{
    const WatchedTicks ticks;
    TemporaryProgram program;
    ScriptedDialogs dialogs;
    FakeLinePorts noPorts;
    TFormMain form({ticks, program.files(), noPorts, &dialogs});
    form.show();
    form.session().takeRebuiltProtocol(program.path(QStringLiteral("zeitband.txt")), benchRows(RaceDayRows));
    const std::unique_ptr<LiveClients> clients = phonesFollowing(form.live(), load.phones);
    RaceChanges changes(form.session());
    changes.every(load.changeEvery);
    form.raceClock().start(); // the digits repaint every 10 ms from here on

    FakeModem modem;
    ComDeviceTable devices;
    devices.setDevice(1, modem.devicePath());
    SerialLinePorts lines(devices, ticks);
    QString error;
    std::unique_ptr<LinePort> port = lines.open(1, error);
    if (!port)
        qFatal("%s", qPrintable(error));

    std::mutex edgesLock;
    std::vector<Edge> edges;
    std::vector<double> tickErrors, tickErrorsAtHandling, latencies;
    QObject::connect(port.get(), &LinePort::lineChanged, &form, [&](std::uint32_t, std::uint32_t tick) {
        const Clock::time_point handled = Clock::now();
        const std::uint32_t handlingTick = ticks.now();
        const std::lock_guard lock(edgesLock);
        const Edge& edge = edges[latencies.size()];
        latencies.push_back(std::chrono::duration<double, std::milli>(handled - edge.at).count());
        tickErrors.push_back(static_cast<double>(static_cast<std::int32_t>(tick - edge.tick)));
        tickErrorsAtHandling.push_back(
            static_cast<double>(static_cast<std::int32_t>(handlingTick - edge.tick)));
        if (latencies.size() == EdgeCount)
            QCoreApplication::exit(0);
    });

    // The runner: edges 3 to 9 ms apart, from a thread of its own like real hardware.
    std::thread hardware([&] {
        std::mt19937 random(11);
        while (!modem.someoneWaiting())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (std::size_t edge = 0; edge < EdgeCount; ++edge) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3 + random() % 7));
            {
                const std::lock_guard lock(edgesLock);
                const Clock::time_point now = Clock::now();
                edges.push_back({now, tickAt(now)});
            }
            modem.setDsr(edge % 2 == 0);
        }
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &form, [] { QCoreApplication::exit(1); });
    giveUp.start(120000);
    QApplication::exec();
    hardware.join();
    const QString phonesLine = clients ? phonesReport(*clients, changes) : QString();
    const std::vector<Clock::time_point> reads = ticks.watcherReads();
    return {latencies.size(),
            reads.size(),
            phonesLine,
            Percentiles::of(readDelays(edges, reads)),
            Percentiles::of(tickErrors),
            Percentiles::of(tickErrorsAtHandling),
            Percentiles::of(latencies)};
}

void print(QTextStream& out, const LiveLoad& load, const EdgeFigures& figures)
{
    out << load.describe() << ", edges handled: " << figures.handled
        << ", tick reads by the watcher: " << figures.watcherReads << "\n";
    for (const auto& [name, member] : figureNames())
        out << line(name, figures.*member, QStringLiteral("ms"));
    out << figures.phones;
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
    const EdgeFigures without = measureEdges(load.withoutPage());
    print(out, load.withoutPage(), without);
    if (load.phones == 0)
        return without.handled == EdgeCount ? 0 : 1;
    const EdgeFigures with = measureEdges(load);
    print(out, load, with);
    out << "with / without the phones (goal: p99 at most 1.10):\n";
    for (const auto& [name, member] : figureNames())
        out << QStringLiteral("%1  p50 %2  p99 %3\n")
                   .arg(name, -42)
                   .arg(ratio((with.*member).p50, (without.*member).p50))
                   .arg(ratio((with.*member).p99, (without.*member).p99));
    return without.handled == EdgeCount && with.handled == EdgeCount ? 0 : 1;
}
