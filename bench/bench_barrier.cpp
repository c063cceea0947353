// Light-barrier edges through the real line watcher (against a pseudo-terminal whose modem lines the
// fake modem serves) while the main window's clock runs and repaints its digits every 10 ms:
// the error of the tick a barrier command uses, and the delay until the interface thread handles the edge.
#include "app/tformmain.h"
#include "fakemodem.h"
#include "percentiles.h"
#include "platform/fakelineports.h"
#include "platform/seriallineports.h"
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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    const int edgeCount = 2400;

    const WatchedTicks ticks;
    TemporaryProgram program;
    ScriptedDialogs dialogs;
    FakeLinePorts noPorts;
    TFormMain form({ticks, program.files(), noPorts, &dialogs});
    form.show();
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
    QObject::connect(port.get(), &LinePort::lineChanged, &app, [&](std::uint32_t, std::uint32_t tick) {
        const Clock::time_point handled = Clock::now();
        const std::uint32_t handlingTick = ticks.now();
        const std::lock_guard lock(edgesLock);
        const Edge& edge = edges[latencies.size()];
        latencies.push_back(std::chrono::duration<double, std::milli>(handled - edge.at).count());
        tickErrors.push_back(static_cast<double>(static_cast<std::int32_t>(tick - edge.tick)));
        tickErrorsAtHandling.push_back(
            static_cast<double>(static_cast<std::int32_t>(handlingTick - edge.tick)));
        if (latencies.size() == static_cast<std::size_t>(edgeCount))
            QCoreApplication::exit(0);
    });

    // The runner: edges 3 to 9 ms apart, from a thread of its own like real hardware.
    std::thread hardware([&] {
        std::mt19937 random(11);
        while (!modem.someoneWaiting())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int edge = 0; edge < edgeCount; ++edge) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3 + random() % 7));
            {
                const std::lock_guard lock(edgesLock);
                const Clock::time_point now = Clock::now();
                edges.push_back({now, tickAt(now)});
            }
            modem.setDsr(edge % 2 == 0);
        }
    });
    QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(1); });
    QApplication::exec();
    hardware.join();

    // The time between an edge and the moment the watcher read the tick for it.
    std::vector<double> readDelays;
    const std::vector<Clock::time_point> reads = ticks.watcherReads();
    for (std::size_t edge = 0; edge < std::min(reads.size(), edges.size()); ++edge)
        readDelays.push_back(std::chrono::duration<double, std::milli>(reads[edge] - edges[edge].at).count());

    QTextStream out(stdout);
    out << "platform: " << QGuiApplication::platformName() << ", edges handled: " << latencies.size() << "\n";
    out << line(QStringLiteral("edge to tick read in the watcher"), Percentiles::of(readDelays),
                QStringLiteral("ms"));
    out << line(QStringLiteral("tick error, taken in the watcher"), Percentiles::of(tickErrors),
                QStringLiteral("ms"));
    out << line(QStringLiteral("tick error, if taken when handled"), Percentiles::of(tickErrorsAtHandling),
                QStringLiteral("ms"));
    out << line(QStringLiteral("edge to handler latency"), Percentiles::of(latencies), QStringLiteral("ms"));
    return latencies.size() == static_cast<std::size_t>(edgeCount) ? 0 : 1;
}
