/*
 * Tests how HandicapCell::read turns a spreadsheet cell into a handicap. read_data builds a table
 * of cells, each with the expected normal-form text or the expected problem, and read checks every
 * row against the result. The default locale is German for the whole run because the normal form
 * is written in the default locale, with a comma and two decimals. readTheSameInEveryLocale
 * switches the locale to the UK and back, so it must restore German before the slots that follow
 * it.
 */
#include "startlist/handicapcell.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Registering Problem as a metatype lets it serve as a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(HandicapCell::Problem)

namespace {

SheetCell textCell(const QString& text)
{
    // Text cells carry 0 as their value, so these rows test reading the string itself.
    return {SheetCell::Kind::Text, text, 0};
}

SheetCell valueCell(SheetCell::Kind kind, double value)
{
    // Number and time cells carry both the value and its text, for example 45.5 and "45.5".
    return {kind, QString::number(value), value};
}

} // namespace

class TestHandicapCell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Each cell gives the handicap's normal form, or the problem and no text.
    void read_data()
    {
        using Problem = HandicapCell::Problem;
        QTest::addColumn<SheetCell>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Problem>("problem");
        // The problem defaults to None, so rows with a valid handicap need only give the expected
        // text.
        const auto row = [](const char* name, const SheetCell& cell, const QString& text,
                            Problem problem = Problem::None) {
            QTest::newRow(name) << cell << text << problem;
        };
        row("comma", textCell(u"45,5"_s), u"45,50"_s);
        row("point", textCell(u"45.5"_s), u"45,50"_s);
        row("point and a zero", textCell(u"71.0"_s), u"71,00"_s);
        row("whole seconds, blanks around", textCell(u"  45 "_s), u"45,00"_s);
        row("minutes, comma", textCell(u"0:45,5"_s), u"45,50"_s);
        row("minutes, point", textCell(u"0:45.5"_s), u"45,50"_s);
        // One minute plus 2.3 seconds gives 62.3 seconds, written as "62,30".
        row("m:ss,d", textCell(u"1:02,3"_s), u"62,30"_s);
        row("a spreadsheet's mm:ss,hh", textCell(u"00:59,20"_s), u"59,20"_s);
        // One hour, two minutes and 3.4 seconds give 3600 + 120 + 3.4 = 3723.4 seconds.
        row("h:mm:ss,d", textCell(u"1:02:03,4"_s), u"3723,40"_s);
        row("thousandths rounded half away from zero", textCell(u"45,555"_s), u"45,56"_s);
        // Exactly 86400 seconds is still accepted; the row for 86400,01 below is rejected as over
        // a day.
        row("a whole day", textCell(u"24:00:00"_s), u"86400,00"_s);
        row("a number cell", valueCell(SheetCell::Kind::Number, 45.5), u"45,50"_s);
        row("a time cell", valueCell(SheetCell::Kind::Time, 45.5), u"45,50"_s);
        // The value is rounded to hundredths, so a value just below 59.2 still gives "59,20".
        row("a time cell a hair below its value", valueCell(SheetCell::Kind::Time, 59.2 - 1e-9), u"59,20"_s);
        row("empty", textCell({}), {}, Problem::Missing);
        row("blanks only", textCell(u"  "_s), {}, Problem::Missing);
        row("letters", textCell(u"abc"_s), {}, Problem::Unreadable);
        row("two separators", textCell(u"1.045,5"_s), {}, Problem::Unreadable);
        row("digits after the number", textCell(u"45,5 s"_s), {}, Problem::Unreadable);
        row("seconds beyond a minute", textCell(u"1:75"_s), {}, Problem::Unreadable);
        row("minutes beyond an hour", textCell(u"1:75:00"_s), {}, Problem::Unreadable);
        row("four fields", textCell(u"1:1:1:1"_s), {}, Problem::Unreadable);
        row("a colon alone", textCell(u":"_s), {}, Problem::Unreadable);
        row("negative text", textCell(u"-3"_s), {}, Problem::Negative);
        row("negative number", valueCell(SheetCell::Kind::Number, -0.5), {}, Problem::Negative);
        row("over a day", textCell(u"25:00:00"_s), {}, Problem::OverADay);
        row("over a day in seconds", textCell(u"86400,01"_s), {}, Problem::OverADay);
        // A number too large to be a time is reported as over a day, not as unreadable.
        row("a huge number of seconds", textCell(u"99999999999999999999"_s), {}, Problem::OverADay);
        row("a huge number cell", valueCell(SheetCell::Kind::Number, 1e300), {}, Problem::OverADay);
        row("not a number", valueCell(SheetCell::Kind::Number, std::nan("")), {}, Problem::Unreadable);
    }
    void read()
    {
        QFETCH(SheetCell, cell);
        QFETCH(QString, text);
        QFETCH(HandicapCell::Problem, problem);
        const HandicapCell handicap = HandicapCell::read(cell);
        QCOMPARE(handicap.problem(), problem);
        QCOMPARE(handicap.text(), text);
        // The problem text is empty exactly when the handicap is valid.
        QCOMPARE(handicap.problemText().isEmpty(), handicap.isValid());
    }

    // The reading does not follow the locale, the normal form does.
    void readTheSameInEveryLocale()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // A comma is still read as the decimal separator, but the output follows the UK locale.
        // time() is in milliseconds, so 62.3 seconds gives 62300.
        QCOMPARE(HandicapCell::read(u"45,5"_s).text(), u"45.50"_s);
        QCOMPARE(HandicapCell::read(u"1:02.3"_s).time(), 62300);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void problemsInGerman()
    {
        QCOMPARE(HandicapCell::read(QString()).problemText(), u"Vorgabe fehlt"_s);
        QCOMPARE(HandicapCell::read(u"x"_s).problemText(), u"Vorgabe nicht lesbar"_s);
        QCOMPARE(HandicapCell::read(u"-1"_s).problemText(), u"Vorgabe negativ"_s);
        // 100000 seconds exceeds the 86400 seconds in a day.
        QCOMPARE(HandicapCell::read(u"100000"_s).problemText(), u"Vorgabe über 24 Stunden"_s);
    }
};

QTEST_GUILESS_MAIN(TestHandicapCell)
#include "tst_handicapcell.moc"
