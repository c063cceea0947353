/*
 * Exercises the race protocol through its public calls: each test builds a RaceProtocol or a bare
 * ProtocolTable, records runs or sets rows, and then reads the table's cells back as text.
 * Recording a run fills or extends a row found by start number, works out the total and its
 * difference to the handicap, and ranks the table, so the tests check sorting, shared places, best
 * time and the changed flag together. The free helpers at the top shorten recording and reading a
 * whole column. Smaller units get their own table-driven tests: the measure comparison, place
 * texts and column widths.
 */
#include "protocol/columnlayout.h"
#include "protocol/comparemeasure.h"
#include "protocol/placerule.h"
#include "protocol/raceprotocol.h"

#include <QHash>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// Records one run for a runner whose club is always "Ort", so tests vary only number, name,
// handicap and time; the returned Recorded gives the row the run ended in after ranking, the
// handicap text when the row is new, and any replaced run.
RaceProtocol::Recorded record(RaceProtocol& protocol, const QString& number, const QString& name,
                              const QString& handicap, RaceTime run)
{
    return protocol.RecordRun({number, name, u"Ort"_s, handicap}, run);
}

// Reads one column top to bottom as displayed text, so a whole ranking can be compared in one
// QCOMPARE.
QStringList column(const RaceProtocol& protocol, int col)
{
    QStringList texts;
    for (int row = 0; row < protocol.table().rowCount(); ++row)
        texts.append(protocol.table().cell(row, col));
    return texts;
}

// Builds a Row from cell texts in column order, filling positions from 0; positions not given are
// left as a default Row has them.
ProtocolTable::Row rowOf(const QStringList& cells)
{
    ProtocolTable::Row row;
    for (int i = 0; i < cells.size(); ++i)
        row[static_cast<std::size_t>(i)] = cells[i];
    return row;
}

} // namespace

class TestRaceProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once before all tests, so times and differences are expected with the decimal comma,
    // e.g. a run of 45200 as "45,20".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Each data row gives the expected order of a before b as -1, 0 or 1; together they fix
    // numbers first, then "-", then "AUS", with empty text before everything and case ignored for
    // "AUS".
    void compareMeasure_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("9,99 before 10,00") << u"9,99"_s << u"10,00"_s << -1;
        QTest::newRow("same length by text") << u"0,50"_s << u"0,20"_s << 1;
        QTest::newRow("value before -") << u"59.59,99"_s << u"-"_s << -1;
        QTest::newRow("- before AUS") << u"-"_s << u"AUS"_s << -1;
        QTest::newRow("aus equals AUS") << u"aus"_s << u"AUS"_s << 0;
        QTest::newRow("empty before all") << QString() << u"0,00"_s << -1;
        QTest::newRow("places 2. before 10.") << u"2."_s << u"10."_s << -1;
    }
    void compareMeasure()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // CompareMeasure may return any signed value, so it is clamped to -1..1; checking both
        // argument orders also proves the order is antisymmetric.
        QCOMPARE(qBound(-1, CompareMeasure(a, b), 1), order);
        QCOMPARE(qBound(-1, CompareMeasure(b, a), 1), -order);
    }

    void oneRunSharedPlaces()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        record(protocol, u"1"_s, u"Anna"_s, u"45"_s, 44500);
        record(protocol, u"2"_s, u"Berta"_s, u"45"_s, 45500);
        record(protocol, u"3"_s, u"Clara"_s, u"45"_s, 45200);
        // Clara is 0,20 off her handicap of 45,00, Anna and Berta each 0,50, and Anna stays ahead
        // of Berta.
        QCOMPARE(column(protocol, Laeufer), (QStringList{u"Clara"_s, u"Anna"_s, u"Berta"_s}));
        QCOMPARE(column(protocol, Differenz), (QStringList{u"0,20"_s, u"0,50"_s, u"0,50"_s}));
        // Equal differences share a place and the next place is skipped: 1., 2., 2., and Doris at
        // 0,60 then gets 4.
        QCOMPARE(column(protocol, Platz), (QStringList{u"1."_s, u"2."_s, u"2."_s}));
        record(protocol, u"4"_s, u"Doris"_s, u"45"_s, 45600);
        QCOMPARE(column(protocol, Platz), (QStringList{u"1."_s, u"2."_s, u"2."_s, u"4."_s}));
        // One run: the run repeats in "Lauf", "Lauf2" is "-", the header says "Lauf".
        QCOMPARE(protocol.table().row(0)[Lauf1], u"45,20"_s);
        QCOMPARE(protocol.table().row(0)[Lauf2], u"-"_s);
        QCOMPARE(protocol.table().headerText(Lauf1), u"Lauf"_s);
        // The best time is the fastest single run, Anna's 44,50, not the smallest difference,
        // which is Clara's.
        QCOMPARE(protocol.BestTime(), 44500);
        QCOMPARE(protocol.BestName(), u"Anna"_s);
    }

    // The grid repaints what it is told of: every place a ranking changes is announced.
    void rankingAnnouncesEveryChangedPlace()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        record(protocol, u"1"_s, u"Anna"_s, u"45"_s, 44500);
        record(protocol, u"2"_s, u"Berta"_s, u"45"_s, 45500);
        record(protocol, u"3"_s, u"Clara"_s, u"45"_s, 45200);
        QHash<QString, QString> placeBefore;
        for (const ProtocolTable::Row& row : protocol.table().rows())
            placeBefore[row[Laeufer]] = row[Platz];
        // The spy is attached only after the first three runs, so it sees just the signals caused
        // by Doris's run.
        QSignalSpy changed(&protocol.table(), &QAbstractItemModel::dataChanged);
        // Doris at 0,10 goes to the top, pushing Clara to 2. and Anna and Berta to a shared 3.;
        // each of those rows must fall in some dataChanged range covering the Platz column.
        record(protocol, u"4"_s, u"Doris"_s, u"45"_s, 45100);
        const auto announced = [&](int row) {
            return std::any_of(changed.begin(), changed.end(), [row](const QList<QVariant>& signal) {
                const auto from = signal[0].value<QModelIndex>();
                const auto to = signal[1].value<QModelIndex>();
                return from.row() <= row && row <= to.row() && from.column() <= Platz && Platz <= to.column();
            });
        };
        QCOMPARE(column(protocol, Platz), (QStringList{u"1."_s, u"2."_s, u"3."_s, u"3."_s}));
        for (int row = 0; row < protocol.table().rowCount(); ++row) {
            const QString& name = protocol.table().cell(row, Laeufer);
            // Only rows whose place text changed need an announcement; the runner's name links
            // each row to its place before the new run.
            if (placeBefore.value(name) != protocol.table().cell(row, Platz))
                QVERIFY2(announced(row), qPrintable(name));
        }
    }

    void differencesSortAsNumbers()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        // With handicap 0 the difference equals the run, 10,00 and 9,99, which would sort the
        // other way if compared as plain text.
        record(protocol, u"1"_s, u"Zehn"_s, u"0"_s, 10000);
        record(protocol, u"2"_s, u"Neun"_s, u"0"_s, 9990);
        QCOMPARE(column(protocol, Differenz), (QStringList{u"9,99"_s, u"10,00"_s}));
    }

    // A handicap anywhere in the range of RaceTime gives its exact difference, on recording and on ranking.
    void differenceWithExtremeHandicaps_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("handicap");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("difference");
        // Traced: handicap -2147483,00 and a run of 12,45 give 2147483,00 + 12,45 = 2147495,45;
        // +2147483,00 gives 2147483,00 - 12,45 = 2147470,55.
        QTest::newRow("one run, -2147483") << 1 << u"-2147483"_s << u"-2147483,00"_s << u"2147495,45"_s;
        QTest::newRow("one run, +2147483") << 1 << u"+2147483"_s << u"2147483,00"_s << u"2147470,55"_s;
        // A handicap beyond the range is stored as the lowest value, shown as -2147483,65, and its
        // difference is 2147483,65 + 12,45 = 2147496,10.
        QTest::newRow("one run, far too small")
            << 1 << u"-99999999999"_s << u"-2147483,65"_s << u"2147496,10"_s;
        // With two runs the total is 45,10 + 44,80 = 89,90, so the differences are 2147483,00 +
        // 89,90 and 2147483,00 - 89,90.
        QTest::newRow("two runs, -2147483") << 2 << u"-2147483"_s << u"-2147483,00"_s << u"2147572,90"_s;
        QTest::newRow("two runs, +2147483") << 2 << u"2147483"_s << u"2147483,00"_s << u"2147393,10"_s;
    }
    void differenceWithExtremeHandicaps()
    {
        QFETCH(int, runs);
        QFETCH(QString, handicap);
        QFETCH(QString, stored);
        QFETCH(QString, difference);
        RaceProtocol protocol;
        protocol.setRunCount(runs);
        record(protocol, u"1"_s, u"Anna"_s, u"45"_s, 44500);
        // With one run Sepp's single run completes his row; with two runs both go under number 7,
        // so they fill one row.
        if (runs == 1) {
            record(protocol, u"7"_s, u"Sepp"_s, handicap, 12450);
        } else {
            record(protocol, u"7"_s, u"Sepp"_s, handicap, 45100);
            record(protocol, u"7"_s, u"Sepp"_s, handicap, 44800);
        }
        const int row = protocol.table().findRow(Nr, u"7"_s);
        // With one run Anna ranks first, so the ranking recomputes Sepp's difference too.
        QCOMPARE(row, runs == 1 ? 1 : 0);
        QCOMPARE(protocol.table().row(row)[Vorgabezeit], stored);
        QCOMPARE(protocol.table().row(row)[Differenz], difference);
        // Ranking again must give the same difference, so recording and ranking have to compute it
        // alike.
        protocol.RankProtocol();
        QCOMPARE(protocol.table().row(row)[Differenz], difference);
    }

    void twoRunsCompleteARow()
    {
        RaceProtocol protocol;
        const auto first = record(protocol, u"7"_s, u"Sepp"_s, u"90"_s, 45100);
        // Only the run that creates the row reports the handicap, formatted with two decimals; the
        // second run leaves it empty.
        QCOMPARE(first.enteredHandicap, std::optional<QString>(u"90,00"_s));
        QCOMPARE(protocol.table().rowCount(), 1);
        // Cells in column order: place, number, name, club, handicap, first run, second run, total
        // and difference, the last two "-" until both runs exist.
        QCOMPARE(protocol.table().row(0), rowOf({u"1."_s, u"7"_s, u"Sepp"_s, u"Ort"_s, u"90,00"_s, u"45,10"_s,
                                                 u"-"_s, u"-"_s, u"-"_s}));
        const auto second = record(protocol, u"7"_s, u"Sepp"_s, u"90"_s, 44800);
        QVERIFY(!second.enteredHandicap);
        QCOMPARE(protocol.table().rowCount(), 1);
        // 45,10 + 44,80 = 89,90, shown with minutes as "1.29,90"; the difference to the 90,00
        // handicap is 0,10.
        QCOMPARE(protocol.table().row(0), rowOf({u"1."_s, u"7"_s, u"Sepp"_s, u"Ort"_s, u"90,00"_s, u"45,10"_s,
                                                 u"44,80"_s, u"1.29,90"_s, u"0,10"_s}));
        // A further run overwrites the second one.
        record(protocol, u"7"_s, u"Sepp"_s, u"90"_s, 45000);
        // 45,10 + 45,00 = 90,10, and the best time becomes the new 45,00 run.
        QCOMPARE(protocol.table().row(0)[Zeit], u"1.30,10"_s);
        QCOMPARE(protocol.BestTime(), 45000);
    }

    void twoRunsOrderAndBestTime()
    {
        RaceProtocol protocol;
        record(protocol, u"1"_s, u"Halb"_s, u"60"_s, 20000); // second run missing, fastest single run
        record(protocol, u"2"_s, u"Voll"_s, u"60"_s, 30000);
        record(protocol, u"2"_s, u"Voll"_s, u"60"_s, 30500); // difference 0,50
        record(protocol, u"3"_s, u"Sturz"_s, u"60"_s, 10000);
        record(protocol, u"4"_s, u"Auch halb"_s, u"60"_s, 25000);
        // Runner 3 has the fastest run, 10,00, but falls, so it neither ranks nor counts as best
        // time.
        protocol.markFallen(protocol.table().findRow(Nr, u"3"_s));
        // Voll, the only one with both runs, ranks first; the two rows with one run follow with
        // places 2. and 3.; the fallen row comes last with place "-".
        QCOMPARE(column(protocol, Laeufer), (QStringList{u"Voll"_s, u"Halb"_s, u"Auch halb"_s, u"Sturz"_s}));
        QCOMPARE(column(protocol, Platz), (QStringList{u"1."_s, u"2."_s, u"3."_s, u"-"_s}));
        // Marking a fall shows "AUS" in the still missing second run.
        QCOMPARE(protocol.table().row(3)[Lauf2], u"AUS"_s);
        QCOMPARE(protocol.BestTime(), 20000);
        QCOMPARE(protocol.BestName(), u"Halb"_s);
    }

    void emptyStartNumberAlwaysStartsANewRow()
    {
        RaceProtocol protocol;
        // An empty start number never matches an existing row, so the same name recorded twice
        // gives two rows.
        record(protocol, QString(), u"Ohne"_s, u"60"_s, 30000);
        record(protocol, QString(), u"Ohne"_s, u"60"_s, 31000);
        QCOMPARE(protocol.table().rowCount(), 2);
    }

    void recordedRowFollowsTheRunnerThroughRanking()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        record(protocol, QString(), u"Erste"_s, u"45"_s, 47000);
        // Zweite, 0,10 off, ranks above Erste, 2,00 off; the returned row is where the run ended
        // up after ranking, not where it was inserted.
        const auto second = record(protocol, QString(), u"Zweite"_s, u"45"_s, 45100);
        QCOMPARE(protocol.table().cell(second.row, Laeufer), u"Zweite"_s);
        QCOMPARE(second.row, 0);
    }

    // A runner who fell in his first run stays out of the ranking; his second run is kept, and is no
    // best time.
    void secondRunAfterFall()
    {
        RaceProtocol protocol;
        record(protocol, u"5"_s, u"Vroni"_s, u"60"_s, 35000);
        record(protocol, u"9"_s, u"Toni"_s, u"60"_s, 30000);
        protocol.markFallen(protocol.table().findRow(Nr, u"9"_s));
        // The second run is recorded with an empty club; the row keeps the club "Ort" from the
        // first run.
        const RaceProtocol::Recorded second = protocol.RecordRun({u"9"_s, u"Toni"_s, {}, u"60"_s}, 29000);
        // The first run and total stay "AUS" and the place "-", while the 29,00 run is still
        // written into the second-run cell.
        QCOMPARE(protocol.table().row(second.row),
                 (ProtocolTable::Row{u"-"_s, u"9"_s, u"Toni"_s, u"Ort"_s, u"60,00"_s, u"AUS"_s, u"29,00"_s,
                                     u"AUS"_s, u"AUS"_s}));
        QCOMPARE(second.row, 1);
        QVERIFY(!second.replacedRun);
        // Toni's 29,00 would be fastest, yet the best time stays Vroni's 35,00.
        QCOMPARE(protocol.BestTime(), 35000);
    }

    // A corrected handicap gives the row its difference anew and ranks it; a row without a total or a
    // fallen runner keeps "-" or "AUS".
    void correctedHandicapRanksAnew()
    {
        RaceProtocol protocol;
        // Runner 12 runs 22,00 twice (total 44,00, 1,00 off 45,00); 13 runs 23,00 and 24,02
        // (47,02, 2,02 off); 15 has one run only.
        for (const auto& [number, run] :
             {std::pair{u"12"_s, 22000}, std::pair{u"13"_s, 23000}, std::pair{u"12"_s, 22000},
              std::pair{u"13"_s, 24020}, std::pair{u"15"_s, 25000}})
            record(protocol, number, u"R"_s + number, u"45"_s, run);
        QCOMPARE(column(protocol, Nr), (QStringList{u"12"_s, u"13"_s, u"15"_s}));
        // Row 1 is runner 13; with handicap 47,50 his difference becomes 0,48, he moves to the top
        // and the call returns his new row 0.
        QCOMPARE(protocol.correctHandicap(1, u"47,50"_s), 0);
        QCOMPARE(protocol.table().row(0),
                 (ProtocolTable::Row{u"1."_s, u"13"_s, u"R13"_s, u"Ort"_s, u"47,50"_s, u"23,00"_s, u"24,02"_s,
                                     u"47,02"_s, u"0,48"_s}));
        QCOMPARE(column(protocol, Platz), (QStringList{u"1."_s, u"2."_s, u"3."_s}));
        // Runner 15 has no total, so a new handicap leaves "-" and the row stays last.
        QCOMPARE(protocol.correctHandicap(2, u"50,00"_s), 2);
        QCOMPARE(protocol.table().row(2)[Differenz], u"-"_s);
        // Row 1 now holds runner 12, since 13 moved up.
        protocol.markFallen(1);
        // Correcting the fallen runner's handicap puts him last, behind the row without a total,
        // with "AUS" as difference.
        QCOMPARE(protocol.correctHandicap(protocol.table().findRow(Nr, u"12"_s), u"48,00"_s), 2);
        QCOMPARE(protocol.table().row(2)[Differenz], u"AUS"_s);
    }

    // A further run of a finished row replaces its second run and says which time it replaced.
    void furtherRunTellsTheReplacedTime()
    {
        RaceProtocol protocol;
        record(protocol, u"30"_s, u"Sepp"_s, u"3"_s, 1500);
        // Only the number is given; the later runs find the row by it. This second run fills an
        // empty cell, so nothing is replaced.
        QVERIFY(!protocol.RecordRun({u"30"_s, {}, {}, {}}, 1410).replacedRun);
        const RaceProtocol::Recorded third = protocol.RecordRun({u"30"_s, {}, {}, {}}, 1600);
        // The replaced second run is reported as text; the total is then 1,50 + 1,60 = 3,10.
        QCOMPARE(third.replacedRun, std::optional<QString>(u"1,41"_s));
        QCOMPARE(protocol.table().row(third.row)[Lauf2], u"1,60"_s);
        QCOMPARE(protocol.table().row(third.row)[Zeit], u"3,10"_s);
    }

    void fallingOnlyRunnerLeavesNoBestTime()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        // The spy counts ranked emissions: one for recording, one for marking the fall.
        QSignalSpy ranked(&protocol, &RaceProtocol::ranked);
        record(protocol, u"1"_s, u"Anna"_s, u"45"_s, 44500);
        QCOMPARE(protocol.BestTime(), 44500);
        protocol.markFallen(0);
        // With its only runner fallen the protocol has no best time and an empty best name.
        QCOMPARE(protocol.BestTime(), NoRaceTime);
        QCOMPARE(protocol.BestName(), QString());
        QCOMPARE(protocol.table().row(0)[Platz], u"-"_s);
        QCOMPARE(ranked.count(), 2);
    }

    void deletingTheOnlyRowEmptiesIt()
    {
        RaceProtocol protocol;
        record(protocol, u"1"_s, u"Anna"_s, u"45"_s, 44500);
        // Deleting the last row leaves one empty row rather than none, and still counts as a
        // change.
        protocol.deleteRow(0);
        QCOMPARE(protocol.table().rowCount(), 1);
        QVERIFY(protocol.table().isRowEmpty(0));
        QVERIFY(protocol.table().isChanged());
        QCOMPARE(protocol.BestTime(), NoRaceTime);
        // The empty row is reused by the next run.
        record(protocol, u"2"_s, u"Berta"_s, u"45"_s, 44000);
        QCOMPARE(protocol.table().rowCount(), 1);
    }

    void emptyFirstDifferenceGivesNoPlaces()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        // Sets rows directly: one filled row already carrying place 7. and two default rows.
        protocol.table().setRows(
            {rowOf({u"7."_s, u"1"_s, u"A"_s, u""_s, u"45,00"_s, u"45,50"_s, u"-"_s, u"45,50"_s, u"0,50"_s}),
             ProtocolTable::Row{}, ProtocolTable::Row{}});
        protocol.RankProtocol();
        // Empty differences sort before every value, so the filled row goes last; with the first
        // row's difference empty no places are written and "7." remains.
        QCOMPARE(column(protocol, Platz), (QStringList{QString(), QString(), u"7."_s}));
        // The first empty row stays wholly empty; the others get a difference of "0,00".
        QCOMPARE(column(protocol, Differenz), (QStringList{QString(), u"0,00"_s, u"0,50"_s}));
        // The best time is still taken from the filled row's 45,50 run.
        QCOMPARE(protocol.BestTime(), 45500);
    }

    void headerClicksSort()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        record(protocol, u"1"_s, u"bert"_s, u"45"_s, 45500);
        record(protocol, u"2"_s, u"Anna"_s, u"45"_s, 44500);
        record(protocol, u"3"_s, u"Carl"_s, u"45"_s, 46000);
        ProtocolTable& table = protocol.table();
        // Sorting by name ignores case, so "bert" falls between "Anna" and "Carl"; clicking the
        // same header again reverses the order, a third click restores it.
        table.sortByHeader(Laeufer, false);
        QCOMPARE(column(protocol, Laeufer), (QStringList{u"Anna"_s, u"bert"_s, u"Carl"_s}));
        table.sortByHeader(Laeufer, false);
        QCOMPARE(column(protocol, Laeufer), (QStringList{u"Carl"_s, u"bert"_s, u"Anna"_s}));
        table.sortByHeader(Laeufer, false);
        QCOMPARE(column(protocol, Laeufer), (QStringList{u"Anna"_s, u"bert"_s, u"Carl"_s}));
        // With true, a first sort by Nr comes out descending: 3, 2, 1.
        table.sortByHeader(Nr, true);
        QCOMPARE(column(protocol, Nr), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
        // Equal differences fall back to "Zeit" in the same direction; places move with their rows.
        table.sortByHeader(Differenz, true);
        // Carl is 1,00 off; bert and Anna are both 0,50 off, and descending Zeit puts bert's 45,50
        // before Anna's 44,50.
        QCOMPARE(column(protocol, Laeufer), (QStringList{u"Carl"_s, u"bert"_s, u"Anna"_s}));
        QCOMPARE(column(protocol, Platz), (QStringList{u"3."_s, u"1."_s, u"1."_s}));
    }

    void rankingSortIsStable_data()
    {
        QTest::addColumn<QStringList>("differences");
        QTest::addColumn<QString>("ranked");
        // Each row named by its letter, A first; "Zeit" the same in all.
        QTest::newRow("in order") << QStringList{u"1,00"_s, u"2,00"_s, u"3,00"_s} << u"ABC"_s;
        QTest::newRow("one row moved up")
            << QStringList{u"1,00"_s, u"2,00"_s, u"3,00"_s, u"4,00"_s, u"0,50"_s} << u"EABCD"_s;
        QTest::newRow("one row moved down")
            << QStringList{u"9,00"_s, u"2,00"_s, u"3,00"_s, u"4,00"_s, u"5,00"_s} << u"BCDEA"_s;
        QTest::newRow("moved up among equals")
            << QStringList{u"1,00"_s, u"2,00"_s, u"2,00"_s, u"3,00"_s, u"2,00"_s} << u"ABCED"_s;
        QTest::newRow("moved down among equals")
            << QStringList{u"2,00"_s, u"1,00"_s, u"2,00"_s, u"3,00"_s} << u"BACD"_s;
        // A fallen "AUS" and a missing "-" go after all values, "-" first.
        QTest::newRow("moved behind missing and fallen")
            << QStringList{u"AUS"_s, u"1,00"_s, u"-"_s, u"2,00"_s} << u"BDCA"_s;
        QTest::newRow("two rows out of place")
            << QStringList{u"3,00"_s, u"1,00"_s, u"4,00"_s, u"2,00"_s} << u"BDAC"_s;
        QTest::newRow("reversed") << QStringList{u"4,00"_s, u"3,00"_s, u"2,00"_s, u"1,00"_s} << u"DCBA"_s;
    }

    // Ranking sorts by difference, equal ones keeping their order, however many rows are out of place.
    void rankingSortIsStable()
    {
        QFETCH(QStringList, differences);
        QFETCH(QString, ranked);
        ProtocolTable table;
        QList<ProtocolTable::Row> rows;
        for (qsizetype row = 0; row < differences.size(); ++row) {
            // Each row is named A, B, C and so on by position and has the given difference; all
            // other cells are equal, so only the difference and original order decide.
            rows.append(rowOf({u"1."_s, QString::number(row + 1), QString(QChar(char16_t(u'A' + row))),
                               u"Ort"_s, u"45,00"_s, u"45,00"_s, u"-"_s, u"45,00"_s, differences[row]}));
        }
        table.setRows(rows);
        // sortRows returns, for each old row index, the index that row moved to; the loop below
        // checks this mapping by name.
        const QList<int> newIndexOf = table.sortRows(Differenz, Qt::AscendingOrder);
        QString names;
        for (const ProtocolTable::Row& row : table.rows())
            names += row[Laeufer];
        QCOMPARE(names, ranked);
        for (qsizetype old = 0; old < rows.size(); ++old)
            QCOMPARE(table.cell(newIndexOf[old], Laeufer), rows[old][Laeufer]);
    }

    void placeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("isTextOf");
        // A place text is the number followed by a point, with no leading zero; place 0 is written
        // "-", which is no other place's text, and empty text is not place 0's.
        QTest::newRow("3.") << u"3."_s << 3 << true;
        QTest::newRow("without the point") << u"3"_s << 3 << false;
        QTest::newRow("leading zero") << u"03."_s << 3 << false;
        QTest::newRow("other place") << u"1."_s << 10 << false;
        QTest::newRow("10.") << u"10."_s << 10 << true;
        QTest::newRow("largest") << u"2147483647."_s << 2147483647 << true;
        QTest::newRow("none") << u"-"_s << 0 << true;
        QTest::newRow("empty is not none") << QString() << 0 << false;
        QTest::newRow("none is no place") << u"-"_s << 1 << false;
    }

    void placeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, place);
        QFETCH(bool, isTextOf);
        // Both directions must agree: isTextOf accepts exactly what textOf produces.
        QCOMPARE(PlaceRule::isTextOf(text, place), isTextOf);
        QCOMPARE(PlaceRule::textOf(place) == text, isTextOf);
    }

    void changedFlag()
    {
        RaceProtocol protocol;
        // A new protocol starts unchanged; recording sets the flag, and clear() resets it while
        // leaving row 0 to edit.
        QVERIFY(!protocol.table().isChanged());
        record(protocol, u"1"_s, u"Anna"_s, u"45"_s, 44500);
        QVERIFY(protocol.table().isChanged());
        protocol.clear();
        QVERIFY(!protocol.table().isChanged());
        ProtocolTable& table = protocol.table();
        // Editing the name through the model is accepted and marks a change; the Zeit cell refuses
        // edits and setData returns false.
        QVERIFY(table.setData(table.index(0, Laeufer), u"Anna"_s));
        QVERIFY(table.isChanged());
        QVERIFY(!table.setData(table.index(0, Zeit), u"1,00"_s));
    }

    void columnLayout_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("club");
        QTest::addColumn<int>("runColumn");
        // Widths for a total of 708; with one run both run columns get -1 and name and club get
        // wider, while the place column stays 44 either way.
        QTest::newRow("two runs") << 2 << 120 << 85 << 78;
        QTest::newRow("one run") << 1 << 216 << 147 << -1;
    }
    void columnLayout()
    {
        QFETCH(int, runs);
        QFETCH(int, name);
        QFETCH(int, club);
        QFETCH(int, runColumn);
        const ColumnWidths widths = ProtocolColumnWidths(708, runs);
        QCOMPARE(widths[Laeufer], name);
        QCOMPARE(widths[Ort], club);
        QCOMPARE(widths[Lauf1], runColumn);
        QCOMPARE(widths[Lauf2], runColumn);
        QCOMPARE(widths[Platz], 44);
    }
};

// Runs the tests without a GUI application, since only models and signals are used.
QTEST_GUILESS_MAIN(TestRaceProtocol)
#include "tst_raceprotocol.moc"
