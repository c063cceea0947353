// STOPP until the last phone on the live page has the new row, and what the phones receive for it: the
// real main window with the live page on (through its LiveFeed, as the program serves it) and 500
// event-stream clients over the loopback that take gzip as browsers do, read on a thread of their own.
// Each phone has the whole race once, then only the changes.
//   bench_livestop [phones] [rows]          100 runs back to back: STOPP to the last phone (p50, p99),
//                                           the bytes each phone receives for one STOPP
//   bench_livestop [phones] [rows] minute   a minute of racing at a run every 4 s (the runner typed,
//                                           START, STOPP, RESET): the bytes all phones receive in it
// Each figure is set against what the whole snapshot (the JSON of the race after the run) would cost.
//
// Release build, 2 cores (load 1.1-1.4), 500 phones taking gzip:
//   300 rows: STOPP to the last phone p50 16.1 ms, p99 24.4 ms; the key itself p50 2.3 ms, p99 5.9 ms;
//             289 bytes per phone for a STOPP (the whole snapshot 35,053 bytes, compressed 3,198)
//   10,000 rows: STOPP to the last phone p50 55.2 ms, p99 77.3 ms; 290 bytes per phone for a STOPP
//             (the whole snapshot 877,961 bytes, compressed 57,037)
//   a minute of racing on 300 rows: 5.78 MB for all 500 phones (whole snapshots: 792 MB)
// With whole snapshots, uncompressed, on a quiet machine (load 1.3), 200 rows: STOPP to the last phone
// p50 24.0 ms, p99 31.2 ms; about 85 KiB per phone and run.
#include "app/livefeed.h"
#include "benchrows.h"
#include "formdriver.h"
#include "live/gzipsegment.h"
#include "live/liveresults.h"
#include "livefeedphones.h"
#include "percentiles.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <thread>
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
    qint64 bytes;       // all phones received for the STOPP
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
    const qint64 before = clients.bytesReceived();
    const Clock::time_point stop = Clock::now();
    driver.key(Qt::Key_F9);
    const double command = msBetween(stop, Clock::now());
    const auto last = clients.waitForAll(std::chrono::seconds(10), turnEventLoop);
    if (!last)
        qFatal("run %d: not every phone got the row (%d streams closed)", run, clients.closedCount());
    const qint64 bytes = clients.bytesReceived() - before;
    driver.key(Qt::Key_0, Qt::AltModifier);
    return {command, msBetween(stop, *last), bytes};
}

// What one phone would receive for the race as it stands if every change sent the whole snapshot:
// plain and compressed.
struct WholeSnapshot
{
    qint64 plain;
    qint64 gzip;
};

WholeSnapshot wholeSnapshot(FormDriver& driver)
{
    const QByteArray json = LiveResults::of(driver.form->session(), QStringLiteral("Gaudirennen"), 0).json;
    const qint64 frame = QByteArrayLiteral("data: \n\n").size();
    return {json.size() + frame, GzipSegment::compressed(json).bytes.size() + frame};
}

void waitTurningEvents(int milliseconds)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until) {
        turnEventLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A minute of racing: a run every 4 s, each the runner typed, START, STOPP and RESET.
void racingMinute(FormDriver& driver, LiveClients& clients, int rows)
{
    constexpr int Runs = 15;
    const qint64 before = clients.bytesReceived();
    const Clock::time_point start = Clock::now();
    qint64 whole = 0;
    for (int run = 1; run <= Runs; ++run) {
        timeRun(driver, clients, run, rows + run);
        // Four snapshots a run, each as large as the race then.
        whole += 4 * wholeSnapshot(driver).plain * clients.count();
        waitTurningEvents(static_cast<int>(4000 * run - msBetween(start, Clock::now())));
    }
    const qint64 received = clients.bytesReceived() - before;
    QTextStream(stdout) << clients.count() << " phones, a minute of racing (" << Runs << " runs, "
                        << QString::number(msBetween(start, Clock::now()) / 1000, 'f', 1) << " s) on " << rows
                        << " rows: " << QString::number(received / 1e6, 'f', 2)
                        << " MB received in all (goal: at most 10 MB); whole snapshots would be "
                        << QString::number(whole / 1e6, 'f', 1) << " MB\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int phones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 300;
    const bool minute = argc > 3 && QByteArray(argv[3]) == "minute";
    constexpr int Runs = 100;

    const TemporaryProgram program;
    program.writeSettings("Port1=0\nPort2=0\nSound=0\nMonitor=0\nZeile=Gaudirennen\nTimer=0\nLauf=1\n");
    FormDriver driver;
    driver.start(program.files());
    driver.form->session().takeRebuiltProtocol(program.path(QStringLiteral("zeitband.txt")), benchRows(rows));
    const std::unique_ptr<LiveClients> clients = phonesFollowing(driver.form->live(), phones);
    if (minute) {
        racingMinute(driver, *clients, rows);
        return 0;
    }

    std::vector<double> toLastPhone, stopCommand, bytesPerPhone;
    for (int run = 1; run <= Runs; ++run) {
        const StopTimes times = timeRun(driver, *clients, run, rows + run);
        toLastPhone.push_back(times.toLastPhone);
        stopCommand.push_back(times.command);
        bytesPerPhone.push_back(static_cast<double>(times.bytes) / phones);
    }
    const WholeSnapshot whole = wholeSnapshot(driver);
    QTextStream out(stdout);
    out << phones << " phones, " << Runs << " runs on a protocol of " << rows << " rows, "
        << clients->bytesReceived() / 1024 << " KiB received (" << clients->bytesReceived() / phones / Runs
        << " bytes per phone and run, " << clients->framesReceived() / phones / Runs
        << " events per phone and run), the phones' reading thread "
        << QString::number(clients->readerCpuMs(), 'f', 0) << " ms CPU\n";
    out << figures(QStringLiteral("STOPP until the last phone has the row (goal: p99 at most 100 ms)"),
                   toLastPhone);
    out << figures(QStringLiteral("STOPP command itself, the key handled"), stopCommand);
    const Percentiles bytes = Percentiles::of(bytesPerPhone);
    out << "bytes per phone for one STOPP, " << rows << " to " << rows + Runs
        << " rows (goal at 300 rows: at most 2 KB): p50 " << bytes.p50 << ", max " << bytes.max
        << "; the whole snapshot " << whole.plain << ", compressed " << whole.gzip << "\n";
    return 0;
}
