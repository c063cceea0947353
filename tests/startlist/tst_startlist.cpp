/*
 * Checks that StartListSheet::read turns a start-list file into column headings, a StartList of
 * four-field runner entries, and problems tied to sheet lines. The files covered are TAB text as
 * organisers write it, the fixture files in every saved form, and a protocol written by
 * WriteProtocolText. readList writes the bytes into one file in the class-wide folder, replacing
 * it each time, and reads that file back. The helpers flatten runners and problems into string
 * lists for QCOMPARE. initTestCase sets a German default locale, and the expected handicaps are
 * written with a decimal comma and two decimals. Further tests move a StartList's position
 * directly and feed the reader random bytes.
 */
#include "protocol/raceprotocol.h"
#include "startlist/startlistsheet.h"
#include "storage/protocolfile.h"

#include <QBuffer>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// The order is start number, name, club, handicap, which is the order the expected lists use.
QStringList fieldsOf(const RunnerEntry& runner)
{
    return {runner.startNumber, runner.name, runner.club, runner.handicap};
}

QList<QStringList> runnersOf(const StartList& list)
{
    QList<QStringList> runners;
    for (int index = 0; index < list.size(); ++index)
        runners.append(fieldsOf(list.runner(index)));
    return runners;
}

// Each problem becomes "line: reason", for example "1: Name fehlt".
QStringList reasonsOf(const StartListSheet& sheet)
{
    QStringList reasons;
    for (const SheetProblem& problem : sheet.problems())
        reasons.append(u"%1: %2"_s.arg(problem.line).arg(problem.reason));
    return reasons;
}

} // namespace

// Start list files as the race reads them, from the disk: TAB text as organisers and older programs
// wrote it, and the program's own saved protocol.
class TestStartList : public QObject
{
    Q_OBJECT

private:
    // A single folder for the whole class. readList truncates the same file, so tests do not see
    // each other's data.
    QTemporaryDir m_folder;

    // Uses qFatal on a failed write because the helper returns a value, which QVERIFY cannot do.
    // The file is closed before it is read, so every byte is on disk.
    StartListSheet readList(const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(u"liste.txt"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("the start list can't be written");
        file.close();
        return StartListSheet::read(path, u"Platz"_s);
    }

private Q_SLOTS:
    // Runs once before all tests. The expected handicaps, such as "45,50", are written in this
    // locale's form.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<QStringList>>("runners");
        QTest::addColumn<QStringList>("problems");
        // "45,5" in a file comes back as "45,50".
        const QStringList sepp{u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,50"_s};
        const QStringList anna{u"8"_s, u"Anna Größl"_s, u"Unken"_s, u"50,00"_s};
        QTest::newRow("header line renames the columns")
            << QByteArray("Nr.\tTeilnehmer\tVerein\tHandicap\r\n7\tSepp\tLofer\t45,5\r\n")
            << QStringList{u"Nr."_s, u"Teilnehmer"_s, u"Verein"_s, u"Handicap"_s} << QList<QStringList>{sepp}
            << QStringList{};
        // The Latin-1 byte \xE4 gives "Läufer:". Headings missing from a short header line come
        // back as empty strings, up to four.
        QTest::newRow("header line by Läufer:, an empty heading left out")
            << QByteArray("Startnr.\tL\xE4ufer:\t\t\r\n7\tSepp\tLofer\t45,5\r\n")
            << QStringList{u"Startnr."_s, u"Läufer:"_s, {}, {}} << QList<QStringList>{sepp} << QStringList{};
        QTest::newRow("header line by Name, not in front")
            << QByteArray("Start\tName\r\n7\tSepp\tLofer\t45,5\r\n")
            << QStringList{u"Start"_s, u"Name"_s, {}, {}} << QList<QStringList>{sepp} << QStringList{};
        QTest::newRow("a first runner called Namensgeber is no header")
            << QByteArray("1\tHans Namensgeber\tLofer\t40\r\n7\tSepp\tLofer\t45,5\r\n") << QStringList{}
            << QList<QStringList>{{u"1"_s, u"Hans Namensgeber"_s, u"Lofer"_s, u"40,00"_s}, sepp}
            << QStringList{};
        QTest::newRow("a first runner from the club Nr. 1 Ski is no header")
            << QByteArray("1\tHans\tNr. 1 Ski\t40\r\n") << QStringList{}
            << QList<QStringList>{{u"1"_s, u"Hans"_s, u"Nr. 1 Ski"_s, u"40,00"_s}} << QStringList{};
        QTest::newRow("header line with headings that only hold the header texts")
            << QByteArray("Start-Nr.\tL\xE4ufername\tVerein\tVorgabe\r\n7\tSepp\tLofer\t45,5\r\n")
            << QStringList{u"Start-Nr."_s, u"Läufername"_s, u"Verein"_s, u"Vorgabe"_s}
            << QList<QStringList>{sepp} << QStringList{};
        QTest::newRow("header line with Name, Vorname")
            << QByteArray("Startnummer\tName, Vorname\tVerein\tVorgabe\r\n7\tSepp\tLofer\t45,5\r\n")
            << QStringList{u"Startnummer"_s, u"Name, Vorname"_s, u"Verein"_s, u"Vorgabe"_s}
            << QList<QStringList>{sepp} << QStringList{};
        QTest::newRow("a first runner Namensberger with a start number is no header")
            << QByteArray("1\tKarl Namensberger\tLofer\t45\r\n7\tSepp\tLofer\t45,5\r\n") << QStringList{}
            << QList<QStringList>{{u"1"_s, u"Karl Namensberger"_s, u"Lofer"_s, u"45,00"_s}, sepp}
            << QStringList{};
        // "-" is no start number, yet the line stays a runner and is reported as a problem.
        QTest::newRow("a first runner without start number but with a handicap is no header")
            << QByteArray("-\tHans\tNr. 1 Ski\t40\r\n") << QStringList{}
            << QList<QStringList>{{u"-"_s, u"Hans"_s, u"Nr. 1 Ski"_s, u"40,00"_s}}
            << QStringList{u"1: Startnummer „-“ ist keine Zahl"_s};
        // Lines holding only TABs or spaces are skipped, both before the header line and after it.
        QTest::newRow("blank lines before the header line and the first runner")
            << QByteArray("\t\t\t\r\n\r\n  \r\nNr.\tName\r\n\t\t\t\r\n7\tSepp\tLofer\t45,5\r\n")
            << QStringList{u"Nr."_s, u"Name"_s, {}, {}} << QList<QStringList>{sepp} << QStringList{};
        QTest::newRow("empty first row of a spreadsheet")
            << QByteArray("\t\t\t\r\n7\tSepp\tLofer\t45,5\r\n") << QStringList{} << QList<QStringList>{sepp}
            << QStringList{};
        QTest::newRow("quoted fields lose their quotes, doubled quotes are one")
            << QByteArray("\"7\"\t\"Sepp \"\"Blitz\"\" Huber\"\t\"Lofer\"\t\"45,5\"\r\n") << QStringList{}
            << QList<QStringList>{{u"7"_s, u"Sepp \"Blitz\" Huber"_s, u"Lofer"_s, u"45,50"_s}}
            << QStringList{};
        QTest::newRow("quoted header line")
            << QByteArray("\"Nr.\"\t\"Name\"\t\"Ort\"\t\"Vorgabe\"\r\n7\tSepp\tLofer\t45,5\r\n")
            << QStringList{u"Nr."_s, u"Name"_s, u"Ort"_s, u"Vorgabe"_s} << QList<QStringList>{sepp}
            << QStringList{};
        // The quoted CRLF and TAB become blanks, so Sepp is one runner and the next line is a
        // second runner.
        QTest::newRow("line break and TAB in a quoted field: one runner, blanks instead")
            << QByteArray("7\t\"Sepp\r\nHuber\"\t\"Lofer\tSalzburg\"\t45,5\r\n"
                          "8\tAnna Gr\xF6\xDFl\tUnken\t50\r\n")
            << QStringList{}
            << QList<QStringList>{{u"7"_s, u"Sepp Huber"_s, u"Lofer Salzburg"_s, u"45,50"_s}, anna}
            << QStringList{};
        QTest::newRow("quotes inside unquoted fields stay")
            << QByteArray("7\tSepp \"Blitz\" Huber\tLofer\"\t45,5\r\n") << QStringList{}
            << QList<QStringList>{{u"7"_s, u"Sepp \"Blitz\" Huber"_s, u"Lofer\""_s, u"45,50"_s}}
            << QStringList{};
        const QString unicodeText = u"Nr.\tName\r\n9\tBjörn Öberg\tLängenfeld\t45,5\r\n"_s;
        // Encodes the same text as UTF-16 with a byte-order mark, in the given byte order.
        const auto utf16 = [&](QStringEncoder::Encoding encoding) {
            return QByteArray(QStringEncoder(encoding, QStringEncoder::Flag::WriteBom).encode(unicodeText));
        };
        const QList<QStringList> bjoern{{u"9"_s, u"Björn Öberg"_s, u"Längenfeld"_s, u"45,50"_s}};
        QTest::newRow("UTF-16 LE with byte-order mark")
            << utf16(QStringEncoder::Utf16LE) << QStringList{u"Nr."_s, u"Name"_s, {}, {}} << bjoern
            << QStringList{};
        QTest::newRow("UTF-16 BE with byte-order mark")
            << utf16(QStringEncoder::Utf16BE) << QStringList{u"Nr."_s, u"Name"_s, {}, {}} << bjoern
            << QStringList{};
        // A line holding only the control byte \x1A counts as blank too.
        QTest::newRow("blank lines dropped, also blanks and control characters")
            << QByteArray(
                   "7\tSepp\tLofer\t45,5\r\n\r\n  \t \r\n\x1A\r\n8\tAnna Gr\xF6\xDFl\tUnken\t50\r\n\r\n")
            << QStringList{} << QList<QStringList>{sepp, anna} << QStringList{};
        QTest::newRow("LF") << QByteArray("7\tSepp\tLofer\t45,5\n8\tAnna Gr\xF6\xDFl\tUnken\t50\n")
                            << QStringList{} << QList<QStringList>{sepp, anna} << QStringList{};
        QTest::newRow("CR") << QByteArray("7\tSepp\tLofer\t45,5\r8\tAnna Gr\xF6\xDFl\tUnken\t50")
                            << QStringList{} << QList<QStringList>{sepp, anna} << QStringList{};
        // An empty name is reported, while an empty club is not.
        QTest::newRow("empty cells keep their columns")
            << QByteArray("7\t\tLofer\t45,5\r\n8\tAnna Gr\xF6\xDFl\t\t50\r\n") << QStringList{}
            << QList<QStringList>{{u"7"_s, {}, u"Lofer"_s, u"45,50"_s},
                                  {u"8"_s, u"Anna Größl"_s, {}, u"50,00"_s}}
            << QStringList{u"1: Name fehlt"_s};
        // Without a TAB, the whole line becomes the start number. Each line's problems follow in
        // field order.
        QTest::newRow("no TAB in the file")
            << QByteArray("7 Sepp Lofer\r\n8\r\n") << QStringList{}
            << QList<QStringList>{{u"7 Sepp Lofer"_s, {}, {}, {}}, {u"8"_s, {}, {}, {}}}
            << QStringList{u"1: Startnummer „7 Sepp Lofer“ ist keine Zahl"_s, u"1: Name fehlt"_s,
                           u"1: Vorgabe fehlt"_s, u"2: Name fehlt"_s, u"2: Vorgabe fehlt"_s};
        QTest::newRow("UTF-8 from LibreOffice")
            << QByteArray("9\tBj\xC3\xB6rn \xC3\x96"
                          "berg\tL\xC3\xA4ngenfeld\t45,5\r\n")
            << QStringList{} << QList<QStringList>{{u"9"_s, u"Björn Öberg"_s, u"Längenfeld"_s, u"45,50"_s}}
            << QStringList{};
        QTest::newRow("UTF-8 behind a byte-order mark")
            << QByteArray("\xEF\xBB\xBFNr.\tName\r\n9\tBj\xC3\xB6rn\r\n")
            << QStringList{u"Nr."_s, u"Name"_s, {}, {}} << QList<QStringList>{{u"9"_s, u"Björn"_s, {}, {}}}
            << QStringList{u"2: Vorgabe fehlt"_s};
        // A single valid UTF-8 sequence is not enough to switch to UTF-8. \xC3\xB6 stays two
        // Windows-1252 characters, and \xD6 gives "Ö".
        QTest::newRow("Windows-1252 that happens to hold one UTF-8 sequence stays Windows-1252")
            << QByteArray("9\tBj\xC3\xB6rn\t\xD6tz\r\n") << QStringList{}
            << QList<QStringList>{{u"9"_s, u"BjÃ¶rn"_s, u"Ötz"_s, {}}} << QStringList{u"1: Vorgabe fehlt"_s};
        // A header line alone gives headings but no runners and no problems.
        QTest::newRow("nothing but the header line")
            << QByteArray("Nr.\tName\tOrt\tZeit\r\n\r\n")
            << QStringList{u"Nr."_s, u"Name"_s, u"Ort"_s, u"Zeit"_s} << QList<QStringList>{} << QStringList{};
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, headings);
        QFETCH(QList<QStringList>, runners);
        QFETCH(QStringList, problems);
        const StartListSheet read = readList(file);
        QCOMPARE(read.error(), QString());
        QCOMPARE(read.headings(), headings);
        QCOMPARE(runnersOf(read.list()), runners);
        QCOMPARE(reasonsOf(read), problems);
    }

    // The entrant sheet of 120 runners (a blank first row, a title, headings, a birth year before the
    // handicap, handicaps in every form organisers write, empty clubs), saved by a spreadsheet program in
    // every way a person would: each form gives the 120 runners, each with his right handicap.
    void savedFormsGiveTheSameRunners_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString& file :
             {u"entrants.xlsx"_s, u"entrants.ods"_s, u"entrants-semicolon.csv"_s, u"entrants-tab-1252.txt"_s,
              u"entrants-tab-utf8.txt"_s, u"entrants-tab-utf16.txt"_s})
            QTest::newRow(qPrintable(file)) << file;
    }
    void savedFormsGiveTheSameRunners()
    {
        QFETCH(QString, file);
        QFile expectedFile(QStringLiteral(QUENDREL_STARTLISTS "/entrants-expected.txt"));
        QVERIFY(expectedFile.open(QIODevice::ReadOnly | QIODevice::Text));
        QList<QStringList> expected;
        // The expected file holds one runner per line, with TABs between the fields.
        for (const QString& line : QString::fromUtf8(expectedFile.readAll()).split(u'\n', Qt::SkipEmptyParts))
            expected.append(line.split(u'\t'));
        QCOMPARE(expected.size(), 120);

        const StartListSheet read =
            StartListSheet::read(QStringLiteral(QUENDREL_STARTLISTS "/") + file, u"Platz"_s);
        QCOMPARE(read.error(), QString());
        QCOMPARE(reasonsOf(read), QStringList{});
        // Every form must find the same header line, even though the sheet has a blank first row
        // and a title above it.
        QCOMPARE(read.headings(), (QStringList{u"Start-Nr."_s, u"Name"_s, u"Verein"_s, u"Vorgabe"_s}));
        QCOMPARE(runnersOf(read.list()), expected);
        QCOMPARE(read.runners().front().line, 4);
    }

    void noFirstLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("nothing but blank lines") << QByteArray("\r\n\t\t\t\r\n  \t\r\n");
        QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
    }
    void noFirstLine()
    {
        QFETCH(QByteArray, file);
        const StartListSheet read = readList(file);
        QCOMPARE(read.error(), QString());
        // An empty or blank file is an empty list, not an error.
        QVERIFY(read.isEmpty());
    }

    // Last year's protocol, saved by the program, brings the runners back; an empty "Ort" is written as
    // a blank and must not pull the handicap and the first run into the wrong fields.
    void savedProtocolAsStartList()
    {
        RaceProtocol protocol;
        // Two runs, so the written protocol has more columns after the handicap.
        protocol.setRunCount(2);
        // The renamed heading must come back as the start-number heading.
        protocol.table().setHeaderText(Nr, u"Startnr."_s);
        protocol.RecordRun({u"12"_s, u"Sepp Huber"_s, u"Lofer"_s, u"45,5"_s}, 44000);
        protocol.RecordRun({u"7"_s, u"Anna Größl"_s, QString(), u"50"_s}, 51230);
        protocol.RecordRun({QString(), u"Ohne Nummer"_s, u"Unken"_s, u"40"_s}, 40000);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteProtocolText(protocol.table(), buffer);
        // Expects the Windows-1252 bytes of the name, then a blank for the empty Ort, then
        // "50,00". A cell that is truly empty here would shift the fields that follow.
        QVERIFY(buffer.data().contains("\tAnna Gr\xF6\xDFl\t \t50,00\t")); // the empty cell as a blank

        const StartListSheet read = readList(buffer.data());
        QCOMPARE(read.headings(), (QStringList{u"Startnr."_s, u"Läufer"_s, u"Ort"_s, u"Vorgabezeit"_s}));
        // In ranked order, as the file holds them.
        QCOMPARE(runnersOf(read.list()),
                 (QList<QStringList>{{u"12"_s, u"Sepp Huber"_s, u"Lofer"_s, u"45,50"_s},
                                     {u"7"_s, u"Anna Größl"_s, {}, u"50,00"_s},
                                     {{}, u"Ohne Nummer"_s, u"Unken"_s, u"40,00"_s}}));
        // The runner without a number keeps an empty entry, so the list stays as long as the
        // runners.
        QCOMPARE(read.list().startNumbers(), (QStringList{u"12"_s, u"7"_s, {}}));
        QCOMPARE(reasonsOf(read), QStringList{u"4: Startnummer fehlt"_s});
    }

    void startNumbersAndPositions()
    {
        const QString longNumber(300, u'x');
        // Built directly from entries, without reading any file.
        StartList list({{u"  7"_s, u"Sepp"_s, {}, {}},
                        {u"7"_s, u"Anna"_s, {}, {}},
                        {longNumber, {}, {}, {}},
                        {longNumber.left(254), u"Berta"_s, {}, {}}});
        // Start numbers are cut to 255 characters and are not trimmed, so "  7" keeps its spaces.
        QCOMPARE(list.startNumbers(),
                 (QStringList{u"  7"_s, u"7"_s, QString(255, u'x'), QString(254, u'x')}));
        // Looking up the cut form finds the entry whose full number is 300 characters long.
        QCOMPARE(list.indexOf(QString(255, u'x')), 2);
        QCOMPARE(list.runner(2).startNumber, QString(300, u'x')); // the field itself stays whole
        // A new list has no current runner until moveTo succeeds.
        QCOMPARE(list.position(), -1);
        QVERIFY(!list.canStepForward());
        QVERIFY(list.moveTo(0));
        // The position is shown counted from 1: index 0 of four entries gives "1 von 4".
        QCOMPARE(list.positionText(), u"1 von 4"_s);
        QVERIFY(!list.canStepBack());
        QVERIFY(list.canStepForward());
        QVERIFY(list.moveTo(1));
        QCOMPARE(list.current().name, u"Anna"_s); // the second "7" is his own runner
        // Indices outside 0 to size−1 are refused.
        QVERIFY(!list.moveTo(4));
        QVERIFY(!list.moveTo(-1));
        QVERIFY(list.moveTo(3));
        QCOMPARE(list.positionText(), u"4 von 4"_s);
        QVERIFY(list.canStepBack());
        QVERIFY(!list.canStepForward());
    }

    // Ten million blank lines are refused as too many rows, before any row is looked at.
    void blankLinesBeyondTheRowsRefused()
    {
        // One runner line followed by 10,000,000 newlines.
        const StartListSheet read = readList("7\tSepp\r\n" + QByteArray(10'000'000, '\n'));
        QVERIFY2(read.error().contains(u"mehr als 100.000 Läufer"_s), qPrintable(read.error()));
        QVERIFY(read.runners().isEmpty());
    }

    // A dBase file chosen through its filter is no start list; any other bytes are read without a crash,
    // every handicap read in its normal form or left empty.
    void anyBytesRead()
    {
        // The bytes of a dBase table, which must be refused as no start list and not read as text.
        QByteArray dBase("\x03\x7E\x0C\x0D\x02\x00\x00\x00\x61\x00\x3C\x00", 12);
        dBase += QByteArray(20, '\0') + "NR\0\0\0\0\0\0\0\0\0C" + QByteArray(20, '\0') + "\r \x1A";
        QCOMPARE(readList(dBase).error(), u"Die Datei ist keine Startliste."_s);

        // A fixed seed makes all 2000 rounds the same on every run.
        QRandomGenerator random(2026);
        // Subtracting one from sizeof drops the literal's closing NUL but keeps the explicit \x00,
        // so NUL stays in the alphabet.
        static const char letters[] = "\t \r\n\"Nr.Name,0123456789\xC3\xB6\xE4\xEF\xBB\xBF\x00";
        const QByteArray alphabet(letters, sizeof letters - 1);
        for (int round = 0; round < 2000; ++round) {
            QByteArray bytes;
            const int length = static_cast<int>(random.bounded(120));
            for (int i = 0; i < length; ++i)
                bytes.append(random.bounded(4) == 0
                                 ? char(random.bounded(256))
                                 : alphabet[static_cast<int>(random.bounded(alphabet.size()))]);
            const StartListSheet got = readList(bytes);
            for (const SheetRunner& runner : got.runners())
                QVERIFY(runner.entry.handicap.isEmpty() || runner.entry.handicap.contains(u','));
            // There is exactly one start number for each runner read.
            QCOMPARE(got.list().startNumbers().size(), got.runners().size());
        }
    }
};

QTEST_GUILESS_MAIN(TestStartList)
#include "tst_startlist.moc"
