// The start after a crash on a long race day: a tape of about 55 MB, written by some 300 program runs of
// a 2,000-row protocol (each start puts the backup's rows on the tape), the last run killed after a STOPP
// whose backup never made it. Timed: the race session's whole start (the backup read, the day's tapes
// found, the replay from the newest starting point, the lost run put back), against replaying the whole
// tape as a start did before; the median of a few starts, each on a fresh copy of the files. Then the
// listing of the tape's program runs that "Protokoll öffnen" shows.
#include "manualticksource.h"
#include "percentiles.h"
#include "platform/fakelineports.h"
#include "race/racesession.h"
#include "race/tapereplay.h"
#include "settings/racesettings.h"
#include "storage/backupread.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <memory>
#include <vector>

namespace {

constexpr int Rows = 2000;
constexpr qint64 TapeBytes = 55LL * 1000 * 1000;
constexpr int Starts = 5;

RunnerEntry runner(int number)
{
    return {QString::number(number), QStringLiteral("Läufer %1").arg(number), QStringLiteral("Ort"),
            QStringLiteral("45,00")};
}

struct Day
{
    TemporaryProgram program;
    ManualTickSource ticks{1000};
    FakeLinePorts ports;

    std::unique_ptr<RaceSession> begin()
    {
        auto session = std::make_unique<RaceSession>(
            RaceSession::Environment{ticks, ports, program.files(), program.path(QStringLiteral("boot_id"))});
        RaceSettings settings;
        settings.timer = 0;
        session->begin(settings);
        return session;
    }
    void stop(RaceSession& session, int number)
    {
        session.setRunner(runner(number));
        session.start();
        ticks.advance(40000 + number % 997 * 10);
        session.stop();
        session.reset();
    }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);
    Day day;
    int number = 0;
    // The day's protocol grows to its size in the first run, then runs start and end.
    std::unique_ptr<RaceSession> session = day.begin();
    while (number < Rows)
        day.stop(*session, ++number);
    QString tape = session->tapePath();
    while (QFileInfo(tape).size() < TapeBytes) {
        session->end();
        session = day.begin();
        for (int stop = 0; stop < 3; ++stop)
            day.stop(*session, ++number);
    }
    // The last STOPP's backup never reaches the disk.
    const QString backupPath = session->backupPath();
    const QByteArray backupBefore = contents(backupPath);
    day.stop(*session, ++number);
    session.reset();
    put(backupPath, backupBefore);
    const QByteArray tapeBytes = contents(tape);
    out << QStringLiteral("tape %1 MB, %2 program runs, %3 rows\n")
               .arg(tapeBytes.size() / 1e6, 0, 'f', 1)
               .arg(tapeBytes.count("\tPROGRAMMSTART\t"))
               .arg(Rows);

    std::vector<double> starts;
    std::vector<double> wholeReplays;
    for (int start = 0; start < Starts; ++start) {
        put(tape, tapeBytes);
        put(backupPath, backupBefore);
        QElapsedTimer timer;
        timer.start();
        session = day.begin();
        starts.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (session->protocol().table().rowCount() != number)
            qFatal("the lost run was not put back: %d rows", session->protocol().table().rowCount());
        session.reset();

        put(tape, tapeBytes);
        put(backupPath, backupBefore);
        timer.restart();
        const BackupRead backup = BackupRead::of(backupPath);
        const auto lost = TapeReplay::lostChanges(TimingTape::read(tape), backup.rowLines());
        wholeReplays.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!lost)
            qFatal("the whole replay found nothing lost");
    }
    out << QStringLiteral("start after the crash (median of %1): %2 ms; replaying the whole tape: %3 ms\n")
               .arg(Starts)
               .arg(Percentiles::of(starts).p50, 0, 'f', 1)
               .arg(Percentiles::of(wholeReplays).p50, 0, 'f', 1);
    // "Protokoll öffnen" with the tape lists every program run with its rows: each run is replayed.
    QElapsedTimer opening;
    opening.start();
    const TapeReplay replay = TapeReplay::ofFile(tape);
    out << QStringLiteral("the tape's program runs listed for \"Protokoll öffnen\": %1 ms (%2 runs)\n")
               .arg(static_cast<double>(opening.nsecsElapsed()) / 1e6, 0, 'f', 1)
               .arg(replay.runs().size());
    return 0;
}
