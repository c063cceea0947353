/*
 * Checks the sizes the three monitor layouts derive from a screen's pixels, and the texts
 * DisplayTexts::of builds for the three windows. Those texts come from a title, the current
 * runner, the best name, the best time and a protocol table. The layout tests compare fixed
 * numbers for 1920 × 1080 and 1280 × 1024. The text tests feed an empty table, a filled
 * ProtocolTable or one built through RaceProtocol, and read window 3's rows through topTenRow.
 * CurrentTimeText is checked on its own, down to the widest int inputs.
 */
#include "display/displaylayout.h"
#include "display/displaytexts.h"
#include "protocol/raceprotocol.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// Writes the right and bottom edges as left plus width and top plus height, one past the last
// pixel, unlike QRect::right() and bottom(); QRect(219, 0, 1482, 675) reads "(219, 0) to (1701,
// 675)".
QString edges(const QRect& r)
{
    return u"(%1, %2) to (%3, %4)"_s.arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

// Fills the protocol row from index 0 in list order; cells past the list keep the row's default
// value.
ProtocolTable::Row row(const QStringList& cells)
{
    ProtocolTable::Row result;
    for (int i = 0; i < cells.size(); ++i)
        result[static_cast<std::size_t>(i)] = cells[i];
    return result;
}

// Copies window 3's row at index into a QStringList so QCOMPARE can compare and print it; the
// tests read indices 0 to 9.
QStringList topTenRow(const DisplayTexts& texts, int index)
{
    const auto& cells = texts.window3.rows[static_cast<std::size_t>(index)];
    return QStringList(cells.begin(), cells.end());
}

} // namespace

class TestDisplayLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExampleFullHd()
    {
        const Monitor1Sizes one = Monitor1Layout(1080);
        QCOMPARE(one.titleTextSize, 54);
        QCOMPARE(one.titleShadow, 4);
        QCOMPARE(one.timeBestTextSize, 38);

        // Monitor 2 gets the screen size and the ratio of the screen height to
        // ReferenceTimer::Height.
        const Monitor2Layout two = LayoutMonitor2(1920, 1080, 1080.0 / ReferenceTimer::Height);
        QCOMPARE(two.band, 135);
        QCOMPARE(two.textSize, 67);
        // The middle height matches 1080 less two bands of 135, as 768 below matches 1024 less two
        // bands of 128.
        QCOMPARE(two.middleHeight, 810);
        // The scale is compared to four decimals: 4.0299 times 10000, rounded.
        QCOMPARE(qRound(two.displayScale * 10000), 40299);
        // The panel is centred: (1920 − 1482) / 2 = 219 is left on each side.
        QCOMPARE(two.panelTimer, QRect(219, 0, 1482, 675));
        const auto& digit3 = two.elements[ReferenceTimer::Digit3];
        QCOMPARE(edges(digit3.rect), u"(32, 44) to (214, 403)"_s);
        QCOMPARE(digit3.size, 20);
        QCOMPARE(edges(two.elements[ReferenceTimer::Digit8].rect), u"(1257, 44) to (1439, 403)"_s);
        QCOMPARE(two.elements[ReferenceTimer::LabMin].size, 193);
        QCOMPARE(two.elements[ReferenceTimer::LabSec].size, 193);
        for (int caption : {ReferenceTimer::Lab_Min, ReferenceTimer::Lab_sek, ReferenceTimer::Lab_100})
            QCOMPARE(two.elements[static_cast<std::size_t>(caption)].size, 56);

        const Monitor3Layout three = LayoutMonitor3(1920, 1080, 2);
        QCOMPARE(three.band, 90);
        QCOMPARE(three.tableTextSize, 45);
        QCOMPARE(three.bandTextSize, 60);
        QCOMPARE(three.rowHeight, 90);
        QCOMPARE(three.columnWidths, (std::array<int, 5>{128, 922, 320, 274, 274}));
        // With one run the fifth column is -1 and the name column grows from 922 to 1197.
        QCOMPARE(LayoutMonitor3(1920, 1080, 1).columnWidths, (std::array<int, 5>{128, 1197, 320, 274, -1}));
    }

    void anotherMonitor()
    {
        // 1280 × 1024 (5:4), placed as window 2's PlaceDisplay places it.
        QCOMPARE(Monitor1Layout(1024).titleTextSize, 51);
        QCOMPARE(Monitor1Layout(1024).titleShadow, 3);       // 3.4
        QCOMPARE(Monitor1Layout(1024).timeBestTextSize, 36); // 35.7
        const Monitor2Layout two = LayoutMonitor2(1280, 1024, 1024.0 / ReferenceTimer::Height);
        QCOMPARE(two.band, 128);
        QCOMPARE(two.textSize, 64);
        QCOMPARE(two.middleHeight, 768);
        QCOMPARE(two.panelTimer, QRect(-63, 0, 1406, 640)); // wider than a 5:4 screen, centred
        QCOMPARE(edges(two.elements[ReferenceTimer::Digit3].rect), u"(31, 42) to (203, 382)"_s);
        QCOMPARE(two.elements[ReferenceTimer::Digit3].size, 19);
        const Monitor3Layout three = LayoutMonitor3(1280, 1024, 2);
        QCOMPARE(three.band, 85);
        QCOMPARE(three.rowHeight, 85);
        QCOMPARE(three.columnWidths, (std::array<int, 5>{85, 616, 213, 182, 182}));
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        QCOMPARE(nearestInteger(2.5), 2);
        QCOMPARE(nearestInteger(3.5), 4);
    }

    void refreshWithoutBestTime()
    {
        ProtocolTable empty;
        // NoRaceTime as best time, with an empty best name, leaves every best text empty.
        const DisplayTexts texts = DisplayTexts::of(u"Rennen"_s, u"Anna"_s, QString(), NoRaceTime, empty);
        QCOMPARE(texts.window1.title, u"Rennen"_s);
        // Window 1 pads the current name with a blank on each side; window 2 shows it bare.
        QCOMPARE(texts.window1.nameCurrent, u" Anna "_s);
        QCOMPARE(texts.window1.nameBest, QString());
        QCOMPARE(texts.window1.timeBest, QString());
        QCOMPARE(texts.window2.nameCurrent, u"Anna"_s);
        QCOMPARE(texts.window2.best, QString());
        for (int index = 0; index < 10; ++index)
            QCOMPARE(topTenRow(texts, index), QStringList(5));
    }

    void refreshBestNameOfOneBlank()
    {
        ProtocolTable empty;
        // A best name of one blank shows no name, yet the time 62500 ms still shows as 1 min 02.50
        // s.
        const DisplayTexts texts = DisplayTexts::of(QString(), QString(), u" "_s, 62500, empty);
        QCOMPARE(texts.window1.nameBest, QString());
        QCOMPARE(texts.window1.timeBest, u"1.02,50"_s);
        QCOMPARE(texts.window2.best, u" 1.   | 1.02,50"_s);
    }

    void topTenRows()
    {
        ProtocolTable table;
        table.setRows(
            {row({u"1."_s, u"1"_s, u"Anna"_s, u""_s, u"90,00"_s, u"45,10"_s, u"44,80"_s, u"1.29,90"_s,
                  u"0,10"_s}),
             row({u"2."_s, u"2"_s, u"Berta"_s, u""_s, u"90,00"_s, u"45,00"_s, u"45,50"_s, u"1.30,50"_s,
                  u"0,50"_s}),
             row({u"2."_s, u"3"_s, u"Clara"_s, u""_s, u"90,00"_s, u"45,50"_s, u"45,00"_s, u"1.30,50"_s,
                  u"0,50"_s}),
             row({u"-"_s, u"4"_s, u"Doris"_s, u""_s, u"90,00"_s, u"AUS"_s, u"AUS"_s, u"AUS"_s, u"AUS"_s})});
        // Window 3 keeps columns 0, 2, 5, 6 and 7 of each protocol row, leaving out 1, 3, 4 and 8;
        // Anna's row gives "1.", "Anna", "45,10", "44,80", "1.29,90".
        const DisplayTexts texts = DisplayTexts::of(u"Titel"_s, QString(), u"Anna"_s, 44800, table);
        QCOMPARE(topTenRow(texts, 0),
                 (QStringList{u"1."_s, u"Anna"_s, u"45,10"_s, u"44,80"_s, u"1.29,90"_s}));
        QCOMPARE(topTenRow(texts, 1)[0], u"2."_s);
        QCOMPARE(topTenRow(texts, 2)[0], u"3."_s); // a shared place shows the row's number
        QCOMPARE(topTenRow(texts, 3), (QStringList{u"-"_s, u"Doris"_s, u"AUS"_s, u"AUS"_s, u"AUS"_s}));
        // Rows past the table's four stay blank.
        QCOMPARE(topTenRow(texts, 4), QStringList(5));
        // 44800 ms is under a minute, so the best time shows no minutes part.
        QCOMPARE(texts.window2.best, u" 1. Anna | 44,80"_s);
        QCOMPARE(texts.window1.nameBest, u" 1. Anna "_s);
    }

    void topTenWithOneRun()
    {
        RaceProtocol protocol;
        protocol.setRunCount(1);
        protocol.RecordRun({u"1"_s, u"Anna"_s, u""_s, u"45"_s}, 45100);
        protocol.RecordRun({u"2"_s, u"Berta"_s, u""_s, u"45"_s}, 46000);
        // Row 1 is Berta's, the second recorded.
        protocol.markFallen(1);
        const DisplayTexts texts = DisplayTexts::of(QString(), QString(), protocol.BestName(),
                                                    protocol.BestTime(), protocol.table());
        // With one run "Lauf2" holds "-", also for a fallen runner, so every listed row has its number.
        QCOMPARE(topTenRow(texts, 0), (QStringList{u"1."_s, u"Anna"_s, u"45,10"_s, u"-"_s, u"45,10"_s}));
        QCOMPARE(topTenRow(texts, 1), (QStringList{u"2."_s, u"Berta"_s, u"AUS"_s, u"-"_s, u"AUS"_s}));
    }

    void currentTimeText()
    {
        // Equal times show the time itself: 62500 ms as "1.02,50".
        QCOMPARE(CurrentTimeText(62500, 62500), u"1.02,50"_s);
        // A slower time shows its gap to the best with a plus: 63000 − 62500 = 500 ms as "+0,50".
        QCOMPARE(CurrentTimeText(63000, 62500), u"+0,50"_s);
        QCOMPARE(CurrentTimeText(99999, NoRaceTime), u"1.39,99"_s);
        // The gap 2147483647 − (−2147483648) is 4294967295 ms, 1193 h 2 min 47.295 s; only
        // minutes, seconds and hundredths remain, the hundredths cut rather than rounded.
        QCOMPARE(CurrentTimeText(2147483647, -2147483647 - 1), u"+2.47,29"_s); // hours dropped
    }
};

// Runs the tests with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestDisplayLayout)
#include "tst_displaylayout.moc"
