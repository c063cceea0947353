/*
 * Tests how a start list is read from spreadsheet rows: where the heading row is found, which
 * columns give each runner's start number, name, club and handicap, and which problems are
 * reported for a row. The helpers turn "|"-separated lines into rows of text cells and flatten the
 * runners and problems back into string lists, so that each case can be checked with a single
 * QCOMPARE. The headings and problems tests are data-driven. The other tests build their rows by
 * hand, using number and time cells or many rows.
 */
#include "startlist/startlistcolumns.h"
#include "startlist/startlistsheet.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows of text cells from lines of cells separated by "|", numbered from 1; "" keeps an empty cell.
QList<SheetRow> sheet(const QStringList& lines)
{
    QList<SheetRow> rows;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Line numbers start at 1, so the second line becomes row 2, which is the number the
        // expected runners and problems carry.
        SheetRow row{static_cast<int>(index + 1), {}};
        for (const QString& text : lines[index].split(u'|'))
            row.cells.append({SheetCell::Kind::Text, text, 0});
        rows.append(row);
    }
    return rows;
}

QStringList fieldsOf(const SheetRunner& runner)
{
    // The field order (line, start number, name, club, handicap) is the order of the five-entry
    // lists in the data tables.
    return {QString::number(runner.line), runner.entry.startNumber, runner.entry.name, runner.entry.club,
            runner.entry.handicap};
}

QList<QStringList> runnersOf(const StartListSheet& list)
{
    QList<QStringList> runners;
    for (const SheetRunner& runner : list.runners())
        runners.append(fieldsOf(runner));
    return runners;
}

// Each problem as "line: reason [row text]".
QStringList problemsOf(const StartListSheet& list)
{
    QStringList problems;
    for (const SheetProblem& problem : list.problems())
        problems.append(u"%1: %2 [%3]"_s.arg(problem.line).arg(problem.reason, problem.rowText));
    return problems;
}

} // namespace

class TestStartListSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected handicaps are written in German formatting, with a decimal comma and two
    // decimals, for example "45,50".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // The heading row is found by its names; the runners' fields come from the columns it names.
    void headings_data()
    {
        QTest::addColumn<QStringList>("lines");
        // The number, name, club and handicap headings in that order, with an empty string where
        // no column was found, or an empty list when there is no heading row.
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("firstRunner");
        QTest::newRow("a title above") << QStringList{u"Vereinsmeisterschaft 2026"_s,
                                                      u"Nr.|Name|Verein|Vorgabe"_s, u"7|Sepp|Lofer|45,5"_s}
                                       << QStringList{u"Nr."_s, u"Name"_s, u"Verein"_s, u"Vorgabe"_s}
                                       << QStringList{u"3"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,50"_s};
        // Columns are matched by heading, not by place: "Jahrgang" is skipped, and the handicap
        // "0:45.5" is read as 45.5 seconds.
        QTest::newRow("another order, a column to ignore")
            << QStringList{u"Läufer:|Jahrgang|Vorgabezeit|Ort|StNr"_s, u"Sepp|1980|0:45.5|Lofer|7"_s}
            << QStringList{u"StNr"_s, u"Läufer:"_s, u"Ort"_s, u"Vorgabezeit"_s}
            << QStringList{u"2"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,50"_s};
        QTest::newRow("case and punctuation aside")
            << QStringList{u"START-NR.|name|KLUB|handicap"_s, u"7|Sepp|Lofer|45"_s}
            << QStringList{u"START-NR."_s, u"name"_s, u"KLUB"_s, u"handicap"_s}
            << QStringList{u"2"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s};
        // The last and first name columns are joined first name first, and the joined column is
        // reported under the heading "Name".
        QTest::newRow("first and last name")
            << QStringList{u"Startnummer|Nachname|Vorname|Club|Vorgabe"_s, u"7|Huber|Sepp|Lofer|45"_s}
            << QStringList{u"Startnummer"_s, u"Name"_s, u"Club"_s, u"Vorgabe"_s}
            << QStringList{u"2"_s, u"7"_s, u"Sepp Huber"_s, u"Lofer"_s, u"45,00"_s};
        QTest::newRow("Name beside Vorname is the last name")
            << QStringList{u"Nr|Name|Vorname|Verein|Vorgabe"_s, u"7|Huber|Sepp|Lofer|45"_s}
            << QStringList{u"Nr"_s, u"Name"_s, u"Verein"_s, u"Vorgabe"_s}
            << QStringList{u"2"_s, u"7"_s, u"Sepp Huber"_s, u"Lofer"_s, u"45,00"_s};
        // Because a real name column exists, the two name parts are ignored, and the missing club
        // gives an empty heading and an empty field.
        QTest::newRow("a name column wins over first and last name")
            << QStringList{u"Nr|Vorname|Nachname|Name|Vorgabe"_s, u"7|Sepp|Huber|Sepp Huber jun.|45"_s}
            << QStringList{u"Nr"_s, u"Name"_s, {}, u"Vorgabe"_s}
            << QStringList{u"2"_s, u"7"_s, u"Sepp Huber jun."_s, {}, u"45,00"_s};
        // With no number column and no handicap column, both the start number and the handicap
        // come back empty.
        QTest::newRow("name and club only: no number column")
            << QStringList{u"Name|Verein|Zeit"_s, u"Sepp|Lofer|45"_s}
            << QStringList{{}, u"Name"_s, u"Verein"_s, {}}
            << QStringList{u"2"_s, {}, u"Sepp"_s, u"Lofer"_s, {}};
        QTest::newRow("no heading row: the first four columns")
            << QStringList{u"7|Sepp|Lofer|45,5|1980"_s} << QStringList{}
            << QStringList{u"1"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,50"_s};
        QTest::newRow("heading words in a runner's line are no headings")
            << QStringList{u"Nr. 1 Sepp|Name: Huber|Ort Lofer|45"_s} << QStringList{}
            << QStringList{u"1"_s, u"Nr. 1 Sepp"_s, u"Name: Huber"_s, u"Ort Lofer"_s, u"45,00"_s};
        // The headings reported are the first row's texts, yet the runner is still read from the
        // first four columns by position.
        QTest::newRow("a header text alone names the first four columns")
            << QStringList{u"Name|Lauf 2"_s, u"7|Sepp|Lofer|45"_s}
            << QStringList{u"Name"_s, u"Lauf 2"_s, {}, {}}
            << QStringList{u"2"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s};
        QTest::newRow("headings in the four places rename them all")
            << QStringList{u"Nr.|Name|Ort|Zeit|Jahrgang"_s, u"7|Sepp|Lofer|45|1980"_s}
            << QStringList{u"Nr."_s, u"Name"_s, u"Ort"_s, u"Zeit"_s}
            << QStringList{u"2"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s};
        QTest::newRow("a birth year before the handicap")
            << QStringList{u"Nr.|Name|Verein|Jahrgang|Vorgabe"_s, u"7|Sepp||1980|0:45,5"_s}
            << QStringList{u"Nr."_s, u"Name"_s, u"Verein"_s, u"Vorgabe"_s}
            << QStringList{u"2"_s, u"7"_s, u"Sepp"_s, {}, u"45,50"_s};
        // The runner's club cell holds only a space, which comes back empty, and "1:00,00" becomes
        // 60 seconds, shown as "60,00".
        QTest::newRow("a saved protocol file: the four columns after the place")
            << QStringList{u"Platz|Startnr.|Teilnehmer|Ort|Zeit|Lauf 1"_s, u"1|12|Sepp| |1:00,00|44,00"_s}
            << QStringList{u"Startnr."_s, u"Teilnehmer"_s, u"Ort"_s, u"Zeit"_s}
            << QStringList{u"2"_s, u"12"_s, u"Sepp"_s, {}, u"60,00"_s};
    }
    void headings()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, firstRunner);
        // "Platz" is passed as the second argument, matching the first heading of the protocol
        // case.
        const StartListSheet list = StartListSheet::of(sheet(lines), u"Platz"_s);
        QCOMPARE(list.headings(), headings);
        // Checked first so that an empty list fails the test instead of calling front() on an
        // empty list.
        QVERIFY(!list.runners().isEmpty());
        QCOMPARE(fieldsOf(list.runners().front()), firstRunner);
    }

    // The heading row is looked for among the first ten rows only.
    void headingRowBeyondTheTenthNotFound()
    {
        // Ten preface rows put "Nr|Name" on row 11, so it is not found and the result is -1.
        QStringList lines;
        for (int row = 1; row <= 10; ++row)
            lines.append(u"Vorbemerkung %1"_s.arg(row));
        QCOMPARE(StartListColumns::of(sheet(lines + QStringList{u"Nr|Name"_s})).headingRow(), -1);
        lines.removeLast();
        // With one preface row removed, the heading is on row 10, reported as 9 because
        // headingRow() counts from zero.
        QCOMPARE(StartListColumns::of(sheet(lines + QStringList{u"Nr|Name"_s})).headingRow(), 9);
    }

    // A problem row is a runner still; each problem names its line, the row's cells and the reason.
    void problems_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<QStringList>>("runners");
        QTest::addColumn<QStringList>("problems");
        const QString head = u"Nr.|Name|Verein|Vorgabe"_s;
        // The empty cell keeps its place, so the handicap is still read from column four and no
        // problem is raised.
        QTest::newRow("an empty club keeps the handicap in its column")
            << QStringList{head, u"7|Sepp||45,5"_s}
            << QList<QStringList>{{u"2"_s, u"7"_s, u"Sepp"_s, {}, u"45,50"_s}} << QStringList{};
        // The row is still a runner. Its row text joins the cells with " | ", so the empty name
        // shows as "7 |  | Lofer".
        QTest::newRow("missing name") << QStringList{head, u"7||Lofer|45"_s}
                                      << QList<QStringList>{{u"2"_s, u"7"_s, {}, u"Lofer"_s, u"45,00"_s}}
                                      << QStringList{u"2: Name fehlt [7 |  | Lofer | 45]"_s};
        // Only the later row gets the problem, which names both lines, and all three rows stay
        // runners.
        QTest::newRow("a start number used twice")
            << QStringList{head, u"7|Sepp|Lofer|45"_s, u"8|Anna|Unken|50"_s, u"7|Toni|Lofer|40"_s}
            << QList<QStringList>{{u"2"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s},
                                  {u"3"_s, u"8"_s, u"Anna"_s, u"Unken"_s, u"50,00"_s},
                                  {u"4"_s, u"7"_s, u"Toni"_s, u"Lofer"_s, u"40,00"_s}}
            << QStringList{u"4: Startnummer 7 doppelt (Zeilen 2 und 4) [7 | Toni | Lofer | 40]"_s};
        // An unreadable number is kept as text, while an empty one is reported as missing instead.
        QTest::newRow("a start number that is no number")
            << QStringList{head, u"7a|Sepp|Lofer|45"_s, u"|Anna|Unken|50"_s}
            << QList<QStringList>{{u"2"_s, u"7a"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s},
                                  {u"3"_s, {}, u"Anna"_s, u"Unken"_s, u"50,00"_s}}
            << QStringList{u"2: Startnummer „7a“ ist keine Zahl [7a | Sepp | Lofer | 45]"_s,
                           u"3: Startnummer fehlt [ | Anna | Unken | 50]"_s};
        // In all three cases the runner's handicap is left empty; the third row has only three
        // cells, so its handicap is missing.
        QTest::newRow("handicaps unreadable, negative, missing")
            << QStringList{head, u"7|Sepp|Lofer|abc"_s, u"8|Anna|Unken|-3"_s, u"9|Toni|Lofer"_s}
            << QList<QStringList>{{u"2"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, {}},
                                  {u"3"_s, u"8"_s, u"Anna"_s, u"Unken"_s, {}},
                                  {u"4"_s, u"9"_s, u"Toni"_s, u"Lofer"_s, {}}}
            << QStringList{u"2: Vorgabe nicht lesbar [7 | Sepp | Lofer | abc]"_s,
                           u"3: Vorgabe negativ [8 | Anna | Unken | -3]"_s,
                           u"4: Vorgabe fehlt [9 | Toni | Lofer]"_s};
        QTest::newRow("several problems in one row")
            << QStringList{u"x||Lofer|25:00:00"_s} << QList<QStringList>{{u"1"_s, u"x"_s, {}, u"Lofer"_s, {}}}
            << QStringList{u"1: Startnummer „x“ ist keine Zahl [x |  | Lofer | 25:00:00]"_s,
                           u"1: Name fehlt [x |  | Lofer | 25:00:00]"_s,
                           u"1: Vorgabe über 24 Stunden [x |  | Lofer | 25:00:00]"_s};
    }
    void problems()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<QStringList>, runners);
        QFETCH(QStringList, problems);
        const StartListSheet list = StartListSheet::of(sheet(lines));
        QCOMPARE(runnersOf(list), runners);
        QCOMPARE(problemsOf(list), problems);
    }

    // Number and time cells as a spreadsheet's reader hands them on.
    void numberAndTimeCells()
    {
        const SheetRow row{5,
                           {{SheetCell::Kind::Number, u"7"_s, 7},
                            {SheetCell::Kind::Text, u" Sepp Huber "_s, 0},
                            {SheetCell::Kind::Number, u"1860"_s, 1860},
                            {SheetCell::Kind::Time, u"0:00:59.2"_s, 59.2}}};
        const StartListSheet list = StartListSheet::of({row});
        QCOMPARE(runnersOf(list),
                 (QList<QStringList>{{u"5"_s, u"7"_s, u"Sepp Huber"_s, u"1860"_s, u"59,20"_s}}));
        QVERIFY(list.problems().isEmpty());
    }

    // Beyond the most runners a list may hold, the rows are left out and the first of them is told.
    void atMostMaxRunners()
    {
        // There are MaxRunners + 2 rows. Each start number comes only from the cell's value (its
        // text is empty), and the third cell is a default, empty club.
        QList<SheetRow> rows;
        for (int line = 1; line <= StartListSheet::MaxRunners + 2; ++line)
            rows.append({line,
                         {{SheetCell::Kind::Number, {}, double(line)},
                          {SheetCell::Kind::Text, u"L"_s, 0},
                          {},
                          {SheetCell::Kind::Number, {}, 45}}});
        const StartListSheet list = StartListSheet::of(rows);
        QCOMPARE(list.runners().size(), StartListSheet::MaxRunners);
        // Two rows are left out but only one problem is reported, on line MaxRunners + 1.
        QCOMPARE(list.problems().size(), 1);
        QCOMPARE(list.problems().front().line, int(StartListSheet::MaxRunners + 1));
    }
};

// Runs without a GUI. The moc include is needed because the Q_OBJECT test class is defined in this
// .cpp file.
QTEST_GUILESS_MAIN(TestStartListSheet)
#include "tst_startlistsheet.moc"
