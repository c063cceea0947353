// STOPP until the last phone on the live page has the new row: the real main window with the live page
// on (through its LiveFeed, as the program serves it) and 500 event-stream clients over the loopback,
// read on a thread of their own; 100 runs timed by the keyboard on a protocol of 200 rows. Measured from
// the STOPP key until the last client received the event holding the run's row.
// bench_livestop [phones] [rows]
//
// Release build, 2 cores shared with other work (load 3-9), 500 phones, 200 rows (about 85 KiB per phone
// and run): STOPP to the last phone p50 25-91 ms, p99 51-254 ms over eight runs of the benchmark; the
// STOPP key itself p50 14-61 ms (6 ms with a single phone). The phones' reading thread takes 3-4 s of
// CPU per 100 runs on the same two cores, which real phones would not.
// With the page written on its own thread, one snapshot per command, on a quiet machine (load 1.3):
// STOPP to the last phone p50 24.0 ms, p99 31.2 ms; the STOPP key itself p50 2.8 ms, p99 6.7 ms.
#include "app/livefeed.h"
#include "benchrows.h"
#include "formdriver.h"
#include "livefeedphones.h"
#include "percentiles.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

using Clock = LiveClients::Clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

QString figures(const QString& name, const std::vector<double>& values)
{
    const Percentiles p = Percentiles::of(values);
    return QStringLiteral("%1: p50 %2 ms  p99 %3 ms  max %4 ms\n")
        .arg(name)
        .arg(p.p50, 0, 'f', 2)
        .arg(p.p99, 0, 'f', 2)
        .arg(p.max, 0, 'f', 2);
}

struct StopTimes
{
    double command;     // until the STOPP key was handled
    double toLastPhone; // until the last phone had the row
};

// One run by the keyboard, the runner on the course until every phone has had his START.
StopTimes timeRun(FormDriver& driver, LiveClients& clients, int run, int number)
{
    const QString name = QStringLiteral("Gast %1").arg(run);
    driver.enterRunner(QString::number(number), name, QStringLiteral("45"));
    clients.expect(QStringLiteral("\"zustand\":\"läuft\"").toUtf8());
    driver.key(Qt::Key_F5);
    driver.ticks.advance(static_cast<std::uint32_t>(44000 + run));
    if (!clients.waitForAll(std::chrono::seconds(10), turnEventLoop))
        qFatal("run %d: not every phone got the START", run);
    // In the row a comma comes before the name; in the runner's own fields a colon.
    clients.expect(QByteArrayLiteral(",\"") + name.toUtf8() + '"');
    const Clock::time_point stop = Clock::now();
    driver.key(Qt::Key_F9);
    const double command = msBetween(stop, Clock::now());
    const auto last = clients.waitForAll(std::chrono::seconds(10), turnEventLoop);
    if (!last)
        qFatal("run %d: not every phone got the row (%d streams closed)", run, clients.closedCount());
    driver.key(Qt::Key_0, Qt::AltModifier);
    return {command, msBetween(stop, *last)};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int phones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 200;
    constexpr int Runs = 100;

    const TemporaryProgram program;
    program.writeSettings("Port1=0\nPort2=0\nSound=0\nMonitor=0\nZeile=Gaudirennen\nTimer=0\nLauf=1\n");
    FormDriver driver;
    driver.start(program.files());
    driver.form->session().takeRebuiltProtocol(program.path(QStringLiteral("zeitband.txt")), benchRows(rows));
    const std::unique_ptr<LiveClients> clients = phonesFollowing(driver.form->live(), phones);

    std::vector<double> toLastPhone, stopCommand;
    for (int run = 1; run <= Runs; ++run) {
        const StopTimes times = timeRun(driver, *clients, run, rows + run);
        toLastPhone.push_back(times.toLastPhone);
        stopCommand.push_back(times.command);
    }
    QTextStream out(stdout);
    out << phones << " phones, " << Runs << " runs on a protocol of " << rows << " rows, "
        << clients->bytesReceived() / 1024 << " KiB received ("
        << clients->bytesReceived() / 1024 / phones / Runs << " KiB per phone and run, "
        << clients->framesReceived() / phones / Runs
        << " events per phone and run), the phones' reading thread "
        << QString::number(clients->readerCpuMs(), 'f', 0) << " ms CPU\n";
    out << figures(QStringLiteral("STOPP until the last phone has the row (goal: p99 at most 100 ms)"),
                   toLastPhone);
    out << figures(QStringLiteral("STOPP command itself, the key handled"), stopCommand);
    return 0;
}
