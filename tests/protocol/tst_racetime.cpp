/*
 * Tests the race-time conversions as data-driven QTest cases: FormatRaceTime, ParseRaceTime,
 * FormatSeconds, ParseSeconds and NormaliseHandicap. Each _data slot fills a table of inputs and
 * expected outputs, and its partner slot fetches one row at a time and compares. Some slots check
 * a property over a whole range instead of single rows: every formatted time below an hour reads
 * back, normal handicap forms are fixed points, and 64-bit differences format exactly. All
 * expected texts assume the German default locale set in initTestCase; parseSecondsWithPointLocale
 * switches to a US locale and sets German again at its end, so the slots after it see German too.
 */
#include "protocol/racetime.h"

#include <QLocale>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

class TestRaceTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the other slots. Every expected text below depends on this
    // locale's decimal comma and group point, so a different default would fail most rows.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void formatRaceTime_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("text");
        // Times are in milliseconds. Minutes and seconds are split by a point and seconds and
        // hundredths by a comma, for example 65430 → 1 min 5.43 s → "1.05,43".
        QTest::newRow("zero") << 0 << u"0,00"_s;
        QTest::newRow("five hundredths") << 50 << u"0,05"_s;
        QTest::newRow("below ten seconds") << 9990 << u"9,99"_s;
        QTest::newRow("ten seconds") << 10000 << u"10,00"_s;
        // FormatRaceTime cuts the thousandth off instead of rounding, so 12345 gives "12,34".
        // FormatSeconds rounds the same value to "12,35".
        QTest::newRow("milliseconds dropped") << 12345 << u"12,34"_s;
        QTest::newRow("below a minute") << 59990 << u"59,99"_s;
        QTest::newRow("one minute") << 60000 << u"1.00,00"_s;
        QTest::newRow("minute and seconds") << 65430 << u"1.05,43"_s;
        QTest::newRow("below ten minutes") << 599990 << u"9.59,99"_s;
        QTest::newRow("ten minutes") << 600000 << u"10.00,00"_s;
        QTest::newRow("longest") << 3599990 << u"59.59,99"_s;
        // Whole hours are not shown: 3600000 ms is one hour and prints like zero, and 3605000
        // keeps only its 5 seconds.
        QTest::newRow("hours dropped") << 3600000 << u"0,00"_s;
        QTest::newRow("hours dropped, rest kept") << 3605000 << u"5,00"_s;
    }
    void formatRaceTime()
    {
        QFETCH(int, time);
        QFETCH(QString, text);
        QCOMPARE(FormatRaceTime(time), text);
    }

    // Every text FormatRaceTime writes below one hour reads back to its time.
    void parseRaceTimeReadsBackEveryFormattedTime()
    {
        // Steps of 10 ms, because the text keeps only hundredths. That makes 360000 round trips,
        // each of which must give back the exact time.
        for (RaceTime time = 0; time < 3600000; time += 10) {
            const QString text = FormatRaceTime(time);
            // The parse runs a second time only inside the failure message, so passing rows parse
            // once.
            if (ParseRaceTime(text) != time)
                QFAIL(qPrintable(u"%1 read back from %2"_s.arg(ParseRaceTime(text)).arg(text)));
        }
    }

    void parseRaceTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("time");
        // Without a comma, one or two digits count as hundredths: "5" → 50 ms and "12" → 120 ms.
        QTest::newRow("lone digit is hundredths") << u"5"_s << 50;
        QTest::newRow("two digits are hundredths") << u"12"_s << 120;
        // A single decimal is not accepted and gives 0, unlike ParseSeconds, which reads "12,5" as
        // 12500.
        QTest::newRow("one decimal") << u"1,5"_s << 0;
        QTest::newRow("one decimal after seconds") << u"5,2"_s << 0;
        QTest::newRow("one-digit seconds after point") << u"1.5,00"_s << 0;
        // Texts that are no time, such as a fall marker, a dash, an empty string or a
        // nine-character text, all give 0.
        QTest::newRow("fallen") << u"AUS"_s << 0;
        QTest::newRow("missing") << u"-"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("nine characters") << u"100.00,00"_s << 0;
        QTest::newRow("blank before seconds") << u" 5,23"_s << 5230;
        // A colon is accepted where the point separates the minutes: 1 min 5.43 s = 65430 ms.
        QTest::newRow("colon instead of point") << u"01:05,43"_s << 65430;
        // Fields are not range-checked: 99 seconds count as 99000 ms.
        QTest::newRow("fields beyond their range") << u"00.99,00"_s << 99000;
        // A field that is not a number counts as zero while the others still add up: 1 minute +
        // 0.50 s = 60500 ms.
        QTest::newRow("bad field, others count") << u"1.xx,50"_s << 60500;
        QTest::newRow("negative field") << u"-1,00"_s << -1000;
    }
    void parseRaceTime()
    {
        QFETCH(QString, text);
        QFETCH(int, time);
        QCOMPARE(ParseRaceTime(text), time);
    }

    void formatSeconds_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("text");
        // FormatSeconds prints total seconds with no minute field and rounds to hundredths, with
        // halves going away from zero: 12345 → 12,35 and -12345 → -12,35.
        QTest::newRow("zero") << 0 << u"0,00"_s;
        QTest::newRow("below a second") << 370 << u"0,37"_s;
        QTest::newRow("large") << 125400 << u"125,40"_s;
        QTest::newRow("negative") << -5000 << u"-5,00"_s;
        QTest::newRow("half goes up") << 12345 << u"12,35"_s;
        QTest::newRow("below half goes down") << 12344 << u"12,34"_s;
        QTest::newRow("negative half away from zero") << -12345 << u"-12,35"_s;
    }
    void formatSeconds()
    {
        QFETCH(int, time);
        QFETCH(QString, text);
        QCOMPARE(FormatSeconds(time), text);
    }

    void parseSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("time");
        // ParseSeconds follows the locale's number syntax. Exponents and surrounding blanks are
        // taken, while the point (a foreign separator here), digit grouping and trailing letters
        // give 0.
        QTest::newRow("one decimal") << u"12,5"_s << 12500;
        QTest::newRow("hundredths") << u"0,05"_s << 50;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("foreign separator") << u"12.5"_s << 0;
        QTest::newRow("blanks around") << u"  45  "_s << 45000;
        QTest::newRow("sign") << u"-3,25"_s << -3250;
        QTest::newRow("exponent") << u"1,5e1"_s << 15000;
        QTest::newRow("digit grouping") << u"1.000,00"_s << 0;
        QTest::newRow("letters") << u"45s"_s << 0;
        // Milliseconds are rounded half to even: 0,0125 s = 12.5 ms → 12, 0,0135 s = 13.5 ms → 14,
        // and 12.51 ms → 13.
        QTest::newRow("exact half to even, down") << u"0,0125"_s << 12;
        QTest::newRow("exact half to even, up") << u"0,0135"_s << 14;
        QTest::newRow("above half") << u"0,01251"_s << 13;
        // Values outside int saturate at its limits instead of wrapping. This includes
        // 2147483647.5 ms and an exponent so large that the number has no finite value.
        QTest::newRow("too large: the largest time") << u"99999999999"_s << 2147483647;
        QTest::newRow("too small: the smallest time") << u"-99999999999"_s << (-2147483647 - 1);
        QTest::newRow("largest time") << u"2147483,647"_s << 2147483647;
        QTest::newRow("just beyond the largest") << u"2147483,6475"_s << 2147483647;
        QTest::newRow("smallest time") << u"-2147483,648"_s << (-2147483647 - 1);
        QTest::newRow("just beyond the smallest") << u"-2147483,649"_s << (-2147483647 - 1);
        QTest::newRow("huge exponent") << u"1e99999"_s << 2147483647;
        // Too small to count, this rounds to 0 instead of a negative zero.
        QTest::newRow("huge negative exponent") << u"-1e-99999"_s << 0;
    }
    void parseSeconds()
    {
        QFETCH(QString, text);
        QFETCH(int, time);
        QCOMPARE(ParseSeconds(text), time);
    }

    void parseSecondsWithPointLocale()
    {
        // The decimal separator follows the default locale: under US English the point is read and
        // the comma refused.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(ParseSeconds(u"12.5"_s), 12500);
        QCOMPARE(ParseSeconds(u"12,5"_s), 0);
        QCOMPARE(FormatSeconds(12500), u"12.50"_s);
        // Restores the German default so the slots after this one get the texts they expect.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void normaliseHandicap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        // NormaliseHandicap reads seconds and writes them back with two decimals. Unreadable text
        // becomes "0,00", and three decimals round half away: 45555 ms → "45,56".
        QTest::newRow("whole seconds") << u"45"_s << u"45,00"_s;
        QTest::newRow("one decimal") << u"45,5"_s << u"45,50"_s;
        QTest::newRow("empty") << QString() << u"0,00"_s;
        QTest::newRow("not a number") << u"abc"_s << u"0,00"_s;
        QTest::newRow("three decimals round") << u"45,555"_s << u"45,56"_s;
    }
    void normaliseHandicap()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QCOMPARE(NormaliseHandicap(text), normal);
    }

    // The normal form is a fixed point: normalising it again changes nothing.
    void normaliseHandicapIsStable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        // 2147483647 ms formats as 2147483,65. Reading that back gives 2147483650 ms, which
        // saturates at 2147483647 and so formats to the same text, which makes it a fixed point.
        QTest::newRow("largest time") << u"2147483,647"_s << u"2147483,65"_s;
        QTest::newRow("smallest time") << u"-2147483,648"_s << u"-2147483,65"_s;
        QTest::newRow("largest in hundredths") << u"2147483,64"_s << u"2147483,64"_s;
        QTest::newRow("handicap -2147483") << u"-2147483"_s << u"-2147483,00"_s;
        QTest::newRow("far too large") << u"99999999999"_s << u"2147483,65"_s;
        QTest::newRow("far too small") << u"-99999999999,5"_s << u"-2147483,65"_s;
        QTest::newRow("huge exponent") << u"-7e123456"_s << u"-2147483,65"_s;
        // 5 ms rounds away from zero to 0,01. Read back as 10 ms, it stays 0,01.
        QTest::newRow("half a hundredth") << u"0,005"_s << u"0,01"_s;
        QTest::newRow("minus half a hundredth") << u"-0,005"_s << u"-0,01"_s;
        // -4 ms rounds to zero and prints without a sign.
        QTest::newRow("below half a hundredth") << u"-0,004"_s << u"0,00"_s;
        QTest::newRow("not a number") << u"1.000"_s << u"0,00"_s;
    }
    void normaliseHandicapIsStable()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QCOMPARE(NormaliseHandicap(text), normal);
        QCOMPARE(NormaliseHandicap(normal), normal);
    }

    // A difference of two times can leave the range of RaceTime; its texts stay exact.
    void formatsTheDifferenceOfAnyTwoTimes_data()
    {
        // The time column is qint64 because a difference of two int times does not fit in int.
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("secondsText");
        // The race-time text drops whole hours: 4294967 s mod 3600 = 167 s = 2 min 47 s, with
        // hundredths 29 after the thousandth is cut. The seconds text rounds ,295 up to ,30.
        QTest::newRow("largest minus smallest") << qint64(4294967295) << u"2.47,29"_s << u"4294967,30"_s;
        QTest::newRow("run minus handicap -2147483")
            << qint64(2147495450) << u"31.35,45"_s << u"2147495,45"_s;
        QTest::newRow("smallest time") << qint64(-2147483648) << u"31.-23,-64"_s << u"-2147483,65"_s;
        // Rounding the final ,807 up to ,81 must not overflow at the largest qint64.
        QTest::newRow("largest 64-bit value")
            << std::numeric_limits<qint64>::max() << u"12.55,80"_s << u"9223372036854775,81"_s;
        QTest::newRow("smallest 64-bit value")
            << std::numeric_limits<qint64>::min() << u"12.-55,-80"_s << u"-9223372036854775,81"_s;
    }
    void formatsTheDifferenceOfAnyTwoTimes()
    {
        QFETCH(qint64, time);
        QFETCH(QString, timeText);
        QFETCH(QString, secondsText);
        QCOMPARE(FormatRaceTime(time), timeText);
        QCOMPARE(FormatSeconds(time), secondsText);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestRaceTime)
#include "tst_racetime.moc"
