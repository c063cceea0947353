#include "protocol/placerule.h"
#include "protocol/protocolhistory.h"
#include "protocol/raceprotocol.h"
#include "protocol/rowdiff.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

using Row = ProtocolTable::Row;
using Rows = QList<Row>;
using Snapshot = ProtocolHistory::Snapshot;

// The rows as texts, one a row, so a difference shows where it is.
QStringList texts(const Rows& rows)
{
    QStringList result;
    for (const Row& row : rows)
        result.append(QStringList(row.begin(), row.end()).join(u'|'));
    return result;
}

// What undo and redo must give: every change kept as a whole copy of the protocol before it.
class CopyingHistory
{
public:
    std::uint64_t changing(Snapshot before)
    {
        m_undo.append({std::move(before), ++m_lastSerial});
        m_redo.clear();
        return m_lastSerial;
    }
    std::optional<Snapshot> undo(Snapshot current) { return take(m_undo, m_redo, std::move(current)); }
    std::optional<Snapshot> redo(Snapshot current) { return take(m_redo, m_undo, std::move(current)); }
    std::optional<std::uint64_t> lastChange() const
    {
        return m_undo.isEmpty() ? std::nullopt : std::optional(m_undo.last().serial);
    }
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }

private:
    struct Step
    {
        Snapshot protocol;
        std::uint64_t serial;
    };
    static std::optional<Snapshot> take(QList<Step>& from, QList<Step>& to, Snapshot current)
    {
        if (from.isEmpty())
            return std::nullopt;
        Step step = from.takeLast();
        to.append({std::move(current), step.serial});
        return step.protocol;
    }

    QList<Step> m_undo;
    QList<Step> m_redo;
    std::uint64_t m_lastSerial = 0;
};

// A protocol with the history under test, and the copying history beside it; the commands change the
// protocol as the main window does.
class Race
{
public:
    RaceProtocol protocol;
    ProtocolHistory history{protocol.table()};
    CopyingHistory copies;

    explicit Race(int runs)
    {
        protocol.setRunCount(runs);
        table().setEditor([this](int row, int column, const QString& text) {
            const QString before = table().editCell(row, column, text);
            Snapshot snapshot = ProtocolHistory::of(table(), m_current);
            snapshot.rows[row][column] = before;
            QCOMPARE(history.cellEdited(row, column, before, m_current),
                     copies.changing(std::move(snapshot)));
        });
    }
    ProtocolTable& table() { return protocol.table(); }

    void changing(int currentRow)
    {
        QCOMPARE(history.changing(currentRow), copies.changing(ProtocolHistory::of(table(), currentRow)));
    }
    void record(int currentRow, const RunnerEntry& entry, RaceTime run)
    {
        changing(currentRow);
        protocol.RecordRun(entry, run);
    }
    void edit(int currentRow, int row, int column, const QString& text)
    {
        m_current = currentRow;
        QVERIFY(table().setData(table().index(row, column), text));
    }
    // Undo or redo, the result put into the protocol and ranked.
    void takeBack(bool redo, int currentRow)
    {
        const Snapshot current = ProtocolHistory::of(table(), currentRow);
        std::optional<Snapshot> restored = redo ? history.redo(currentRow) : history.undo(currentRow);
        const std::optional<Snapshot> expected = redo ? copies.redo(current) : copies.undo(current);
        QCOMPARE(restored.has_value(), expected.has_value());
        if (!restored)
            return;
        QCOMPARE(restored->currentRow, expected->currentRow);
        QCOMPARE(texts(restored->rows), texts(expected->rows));
        table().setRows(std::move(restored->rows));
        protocol.RankProtocol();
    }
    void compareState() const
    {
        QCOMPARE(history.canUndo(), copies.canUndo());
        QCOMPARE(history.canRedo(), copies.canRedo());
        QCOMPARE(history.lastChange(), copies.lastChange());
    }

private:
    int m_current = -1;
};

// Random commands from small sets of runners, handicaps and times, so rows tie, repeat and get their
// second run.
class RandomCommands
{
public:
    RandomCommands(Race& race, quint32 seed)
        : m_race(race)
        , m_random(seed)
    {
    }

    // One command; its name.
    QString next()
    {
        const int dice = m_random.bounded(100);
        const int current = m_random.bounded(-1, m_race.table().rowCount());
        if (dice < 2) {
            // As the settings dialog does, answered "Nein": the rows stay, the next ranking follows
            // the other rule.
            m_race.protocol.setRunCount(3 - m_race.protocol.runCount());
            return u"runs"_s;
        }
        if (dice < 30) {
            m_race.record(current, runner(), pick({44000, 45000, 45500, 50000, 51000, 90000}));
            return u"record"_s;
        }
        if (dice < 50) {
            m_race.takeBack(false, current);
            return u"undo"_s;
        }
        if (dice < 62) {
            m_race.takeBack(true, current);
            return u"redo"_s;
        }
        if (dice < 71) {
            m_race.table().sortByHeader(m_random.bounded(ProtocolColumn::Count), m_random.bounded(2) == 0);
            return u"sort"_s;
        }
        if (dice < 81) {
            const int row = m_random.bounded(m_race.table().rowCount());
            m_race.edit(current, row, m_random.bounded(Nr, Ort + 1), pick({u"Anna"_s, u"7"_s, QString()}));
            return u"edit"_s;
        }
        return changeAll(dice, current);
    }

private:
    QString changeAll(int dice, int current)
    {
        const int row = m_random.bounded(m_race.table().rowCount());
        m_race.changing(current);
        if (dice < 88) {
            m_race.protocol.markFallen(row);
            return u"fall"_s;
        }
        if (dice < 95) {
            m_race.protocol.deleteRow(row);
            return u"delete"_s;
        }
        if (dice < 97) {
            m_race.protocol.clear();
            return u"clear"_s;
        }
        m_race.table().setRows(fileRows());
        m_race.protocol.RankProtocol();
        return u"open"_s;
    }

    RunnerEntry runner()
    {
        return {pick({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, QString()}),
                pick({u"Anna"_s, u"Sepp"_s, u"Toni"_s}), u"Ort"_s, pick({u"45"_s, u"50"_s, u"45,5"_s})};
    }

    // Rows as a file may hold them: places, differences and times of any kind, also none.
    Rows fileRows()
    {
        Rows rows(m_random.bounded(8));
        const QStringList measures{QString(), u"-"_s, u"AUS"_s, u"0,50"_s, u"1,00"_s, u"45,00"_s};
        for (Row& row : rows) {
            row = {pick({QString(), u"1."_s, u"7."_s, u"-"_s}), pick({u"1"_s, u"2"_s, u"3"_s}),
                   pick({u"Anna"_s, u"Sepp"_s}), u"Ort"_s, pick({u"45,00"_s, u"50,00"_s})};
            for (int column = Lauf1; column <= Differenz; ++column)
                row[column] = measures[m_random.bounded(measures.size())];
        }
        return rows;
    }

    template <typename T> T pick(std::initializer_list<T> values)
    {
        return values.begin()[m_random.bounded(static_cast<int>(values.size()))];
    }

    Race& m_race;
    QRandomGenerator m_random;
};

// Rows named after their runners, equal names equal rows; with the place given, or else the rule's.
Rows namedRows(const QStringList& names, const QString& place)
{
    Rows rows;
    PlaceRule places;
    for (const QString& name : names) {
        const QString difference = u"0,"_s + name;
        rows.append({place.isEmpty() ? places.next(difference) : place, u"1"_s, name, u"Ort"_s, u"45,00"_s,
                     u"-"_s, u"-"_s, u"-"_s, difference});
    }
    return rows;
}

// An undo's or redo's protocol put into the table and ranked, as the main window does.
bool putBack(RaceProtocol& protocol, std::optional<Snapshot> restored)
{
    if (!restored)
        return false;
    protocol.table().setRows(std::move(restored->rows));
    protocol.RankProtocol();
    return true;
}

std::optional<std::uint64_t> serial(std::uint64_t number)
{
    return number;
}

RunnerEntry runner(int number, const QString& handicap = u"45"_s)
{
    return {QString::number(number), u"Läufer %1"_s.arg(number, 2, 10, QChar(u'0')), u"Ort"_s, handicap};
}

} // namespace

class TestProtocolHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void sameAsWholeCopies_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<quint32>("seed");
        for (int runs : {1, 2}) {
            for (quint32 seed = 1; seed <= 12; ++seed)
                QTest::addRow("%d run(s), seed %u", runs, seed) << runs << seed;
        }
    }

    // Random commands, undo and redo: every undo and redo gives what whole copies give, back to the start.
    void sameAsWholeCopies()
    {
        QFETCH(int, runs);
        QFETCH(quint32, seed);
        Race race(runs);
        RandomCommands commands(race, seed);
        QStringList done;
        const auto check = [&] {
            race.compareState();
            if (QTest::currentTestFailed())
                qWarning("after %s", qPrintable(done.join(u' ')));
            return !QTest::currentTestFailed();
        };
        for (int step = 0; step < 400; ++step) {
            done.append(commands.next());
            if (!check())
                return;
        }
        while (race.history.canUndo()) {
            race.takeBack(false, 0);
            if (!check())
                return;
        }
        while (race.history.canRedo()) {
            race.takeBack(true, 0);
            if (!check())
                return;
        }
    }

    void undoAfterHeadingSort_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<QList<int>>("sorts");
        for (int runs : {1, 2}) {
            QTest::addRow("%d run(s), by name", runs) << runs << QList<int>{Laeufer};
            QTest::addRow("%d run(s), by name, then number", runs) << runs << QList<int>{Laeufer, Nr};
            // Ranked by difference already, a click sorts descending.
            QTest::addRow("%d run(s), by difference, descending", runs) << runs << QList<int>{Differenz};
        }
    }

    // Sorted by a heading after a change, the protocol still comes back exactly: ranked as it was,
    // also where many rows tie on "-" with two runs. Sorted again, redo brings back the protocol as
    // it was at the undo.
    void undoAfterHeadingSort()
    {
        QFETCH(int, runs);
        QFETCH(QList<int>, sorts);
        RaceProtocol protocol;
        protocol.setRunCount(runs);
        ProtocolHistory history(protocol.table());
        for (int number = 20; number > 0; --number)
            protocol.RecordRun(runner(number, number % 3 ? u"45"_s : u"50"_s), 44000 + 500 * (number % 4));
        // With two runs a few complete their row, the others tie on "-".
        for (int number = 1; number <= 3 && runs == 2; ++number)
            protocol.RecordRun(runner(number), 45000 + 100 * number);
        const Rows before = protocol.table().rows();
        history.changing(4);
        protocol.RecordRun(runner(21), 44900);
        const Rows after = protocol.table().rows();
        for (int column : sorts)
            protocol.table().sortByHeader(column, false);
        const Rows sortedAfter = protocol.table().rows();
        QVERIFY(sortedAfter != after);

        std::optional<Snapshot> restored = history.undo(0);
        QVERIFY(restored);
        QCOMPARE(texts(restored->rows), texts(before));
        QCOMPARE(restored->currentRow, 4);
        QVERIFY(putBack(protocol, restored));
        QCOMPARE(texts(protocol.table().rows()), texts(before));

        protocol.table().sortByHeader(Laeufer, true);
        restored = history.redo(1);
        QVERIFY(restored);
        QCOMPARE(texts(restored->rows), texts(sortedAfter));
        QCOMPARE(restored->currentRow, 0);
    }

    // The serial of the change on top of the undo list: new for every change, back with its redo.
    void serials()
    {
        RaceProtocol protocol;
        ProtocolHistory history(protocol.table());
        QCOMPARE(history.lastChange(), std::nullopt);
        QCOMPARE(history.changing(-1), std::uint64_t{1});
        protocol.RecordRun(runner(1), 45000);
        QCOMPARE(history.changing(0), std::uint64_t{2});
        protocol.RecordRun(runner(2), 46000);
        QCOMPARE(history.lastChange(), serial(2));

        QVERIFY(putBack(protocol, history.undo(0)));
        QCOMPARE(history.lastChange(), serial(1));
        QVERIFY(putBack(protocol, history.redo(0)));
        QCOMPARE(history.lastChange(), serial(2));
        QVERIFY(putBack(protocol, history.undo(0)));
        QVERIFY(putBack(protocol, history.undo(0)));
        QCOMPARE(history.lastChange(), std::nullopt);
        QVERIFY(!history.undo(0));
        QVERIFY(putBack(protocol, history.redo(0)));
        QCOMPARE(history.lastChange(), serial(1));

        // An undone change is gone after a new one; its serial is not given again.
        ProtocolTable& table = protocol.table();
        const QString name = table.cell(0, Laeufer);
        QVERIFY(table.setData(table.index(0, Laeufer), u"Anna"_s));
        QCOMPARE(history.cellEdited(0, Laeufer, name, 0), std::uint64_t{3});
        QCOMPARE(history.lastChange(), serial(3));
        QVERIFY(!history.canRedo());
        history.clear();
        QCOMPARE(history.lastChange(), std::nullopt);
        QCOMPARE(history.changing(0), std::uint64_t{4});
    }

    void keepsOnlyTheChanges_data()
    {
        QTest::addColumn<int>("runs");
        QTest::newRow("one run") << 1;
        QTest::newRow("two runs") << 2;
    }

    // Recorded runs, falls, deletions and edits on a long protocol keep a few rows each, not the
    // protocol; only the protocol before the latest change is kept whole, until the next one. Undone
    // and done again, the same.
    void keepsOnlyTheChanges()
    {
        QFETCH(int, runs);
        RaceProtocol protocol;
        protocol.setRunCount(runs);
        ProtocolTable& table = protocol.table();
        ProtocolHistory history(table);
        for (int number = 1; number <= 300; ++number)
            protocol.RecordRun(runner(number), 40000 + 37 * number % 10000);
        const int changes = 40;
        for (int change = 0; change < changes; ++change) {
            if (change % 4 == 3) {
                const QString name = table.cell(change, Laeufer);
                QVERIFY(table.setData(table.index(change, Laeufer), u"Geändert"_s));
                history.cellEdited(change, Laeufer, name, change);
                continue;
            }
            history.changing(change);
            if (change % 4 == 1)
                protocol.markFallen(change);
            else if (change % 4 == 2)
                protocol.deleteRow(change);
            else
                protocol.RecordRun(runner(change % 8 ? 1000 + change : change), 45000 + 10 * change);
        }
        const qsizetype whole = table.rowCount();
        QCOMPARE_LE(history.keptRows(), whole + changes);
        for (int change = 0; change < changes; ++change)
            QVERIFY(putBack(protocol, history.undo(0)));
        QCOMPARE_LE(history.keptRows(), whole + 2 * changes);
        for (int change = 0; change < changes; ++change)
            QVERIFY(putBack(protocol, history.redo(0)));
        QCOMPARE_LE(history.keptRows(), whole + 2 * changes);
    }

    void diffKeepsTheRowsBeforeLacks_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<qsizetype>("kept");
        QTest::newRow("inserted") << QStringList{u"A"_s, u"B"_s, u"C"_s}
                                  << QStringList{u"A"_s, u"X"_s, u"B"_s, u"C"_s} << qsizetype(0);
        QTest::newRow("removed") << QStringList{u"A"_s, u"B"_s, u"C"_s} << QStringList{u"A"_s, u"C"_s}
                                 << qsizetype(1);
        QTest::newRow("first moved to the end")
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}
            << QStringList{u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"A"_s} << qsizetype(1);
        QTest::newRow("changed row moved up")
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}
            << QStringList{u"X"_s, u"A"_s, u"B"_s, u"C"_s, u"E"_s} << qsizetype(1);
        QTest::newRow("changed row moved down")
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}
            << QStringList{u"B"_s, u"C"_s, u"X"_s, u"D"_s, u"E"_s} << qsizetype(1);
        QTest::newRow("two rows swapped") << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}
                                          << QStringList{u"B"_s, u"A"_s, u"D"_s, u"C"_s} << qsizetype(2);
        QTest::newRow("equal rows") << QStringList{u"A"_s, u"A"_s, u"B"_s, u"A"_s}
                                    << QStringList{u"A"_s, u"B"_s, u"A"_s, u"A"_s} << qsizetype(1);
        QTest::newRow("replaced") << QStringList{u"A"_s, u"B"_s} << QStringList{u"X"_s, u"Y"_s}
                                  << qsizetype(2);
    }

    // A diff keeps only the rows after lacks and gives before exactly, with the rule's places derived
    // or others kept; places it can't give make no diff.
    void diffKeepsTheRowsBeforeLacks()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(qsizetype, kept);
        for (const QString& place : {QString(), u"9."_s}) {
            const Rows beforeRows = namedRows(before, place);
            const Rows afterRows = namedRows(after, place);
            const std::optional<RowDiff> diff = RowDiff::between(afterRows, beforeRows);
            QVERIFY(diff);
            QCOMPARE(diff->keptRows(), kept);
            QCOMPARE(texts(diff->applyTo(afterRows)), texts(beforeRows));
        }
        if (kept < before.size())
            QVERIFY(!RowDiff::between(namedRows(after, u"8."_s), namedRows(before, u"9."_s)));
    }
};

QTEST_GUILESS_MAIN(TestProtocolHistory)
#include "tst_protocolhistory.moc"
