// What the timing tape adds to STOPP: the protocol's work (RecordRun with its ranking) and the backup
// write, alone and with the STOPP and row lines on the tape, by protocol size.
#include "percentiles.h"
#include "protocol/raceprotocol.h"
#include "storage/backupfile.h"
#include "storage/timingtape.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Each call to stops() times this many STOPPs, each for a new runner, so the protocol grows by
// this many rows while it is measured.
constexpr int Stops = 200;

// fill() reuses this name, so the filled rows and the recorded runners are named alike.
RunnerEntry runner(int number)
{
    return {QString::number(number), QStringLiteral("Läufer %1").arg(number), QStringLiteral("Ort"),
            QStringLiteral("45,00")};
}

// A protocol of n rows of one run each, ranked.
void fill(RaceProtocol& protocol, int rows)
{
    QList<ProtocolTable::Row> filled;
    for (int number = 1; number <= rows; ++number) {
        // For number 1: 7919 % 30000 is 7919, cut to tens is 7910, so the run is 37910; every run
        // lands from 30000 to 59990 in steps of ten.
        const RaceTime run = 30000 + (number * 7919) % 30000 / 10 * 10;
        // The place cell is left empty for RankProtocol to fill, the second run is empty as with
        // one run, and the total adds 45000 to the run.
        filled.append({QString(), QString::number(number), runner(number).name, QStringLiteral("Ort"),
                       QStringLiteral("45,00"), FormatRaceTime(run), QString(), FormatRaceTime(run + 45000),
                       QString()});
    }
    protocol.table().setRows(filled);
    // Ranked once before timing, so each timed RecordRun ranks a new row into a table that is
    // already in order.
    protocol.RankProtocol();
}

// The milliseconds of each STOPP, the tape's lines written where a tape is given.
std::vector<double> stops(int rows, TimingTape* tape, const QString& folder)
{
    RaceProtocol protocol;
    // One run per runner, matching the rows fill() writes.
    protocol.setRunCount(1);
    fill(protocol, rows);
    // Both calls for one size write the same files in the same folder, each save replacing the
    // last.
    BackupFile backup(folder + QStringLiteral("/Quendrel-Sicherungsdatei.txt"),
                      folder + QStringLiteral("/u.txt"));
    std::vector<double> times;
    for (int stop = 0; stop < Stops; ++stop) {
        // Numbers start just past the filled rows: with 10 rows, stop 0 records runner 11.
        const RunnerEntry entry = runner(rows + 1 + stop);
        // Runs of 41230 to 43220 over the 200 stops, ten apart.
        const RaceTime run = 41230 + stop * 10;
        QElapsedTimer timer;
        // The timer covers the whole STOPP: tape lines, recording with its ranking, and the backup
        // write.
        timer.start();
        // The STOPP line goes on the tape before the run is recorded, with the stop's index and
        // the runner's entry.
        if (tape)
            tape->write({QStringLiteral("STOPP"),
                         QStringLiteral("Taste"),
                         std::uint32_t(stop),
                         {FormatRaceTime(run), entry.startNumber, entry.name, entry.club, entry.handicap}});
        const RaceProtocol::Recorded recorded = protocol.RecordRun(entry, run);
        if (tape) {
            // recorded.row counts from 0; the tape line numbers the row from 1, followed by its
            // cells.
            const ProtocolTable::Row& cells = protocol.table().row(recorded.row);
            tape->write(
                {QStringLiteral("ZEILE"), QStringLiteral("Protokoll"), std::uint32_t(stop),
                 QStringList{QString::number(recorded.row + 1)} + QStringList(cells.begin(), cells.end())});
        }
        backup.save(protocol.table());
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int main()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);
    QTemporaryDir folder;
    // One tape serves both sizes; its lines go into the temporary folder.
    TimingTape tape([&folder] { return folder.path(); });
    out << "rows    STOPP without tape p50/p99 (ms)   with tape p50/p99 (ms)   ratio p50/p99\n";
    // For each size the run without the tape comes first, then the run with it, each on a freshly
    // filled protocol.
    for (int rows : {10, 10000}) {
        const Percentiles without = Percentiles::of(stops(rows, nullptr, folder.path()));
        const Percentiles with = Percentiles::of(stops(rows, &tape, folder.path()));
        out << QStringLiteral("%1 %2 / %3 %4 / %5 %6 / %7\n")
                   .arg(rows, -7)
                   .arg(without.p50, 8, 'f', 3)
                   .arg(without.p99, -22, 'f', 3)
                   .arg(with.p50, 8, 'f', 3)
                   .arg(with.p99, -14, 'f', 3)
                   .arg(with.p50 / without.p50, 5, 'f', 2)
                   .arg(with.p99 / without.p99, 0, 'f', 2);
    }
    return 0;
}
