/*
 * Checks that SheetFile::read turns a file on disk into numbered rows of typed cells, or into one
 * German error message with no rows. The inputs are XLSX and ODS workbooks built in memory as zip
 * members through ZipTestFiles, CSV and TAB text with assorted separators, quotes and encodings,
 * and the fixture files in several saved forms. Each test writes into a fresh temporary directory
 * from init, reads the file back, and compares either the rows, flattened to strings by the shown
 * helpers, or the error text. Other tests call ZipMemberDevice, XlsxMembers::isTimeFormat and
 * OdsCell::durationSeconds directly. The zip-bomb test is declared first because QtTest runs slots
 * in declaration order, and its peak-memory check only holds while the process is small.
 */
#include "startlist/odscell.h"
#include "startlist/sheetfile.h"
#include "startlist/xlsxmembers.h"
#include "startlist/zipmemberdevice.h"
#include "ziptestfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// The folder of fixture files comes from the build as QUENDREL_STARTLISTS, which must be a string
// literal for QStringLiteral to accept it.
const QString Fixtures = QStringLiteral(QUENDREL_STARTLISTS);

// A row as "line: cell|cell|…"; a number as its value, a time as "t" and its seconds.
QString shown(const SheetRow& row)
{
    // QString::number uses six significant digits, so 45.5 prints as "45.5" and 43200 as "43200".
    // A missing or empty cell still adds an entry, which shows as nothing between two bars, as in
    // "2: Name||Vorgabe".
    QStringList cells;
    for (const SheetCell& cell : row.cells) {
        if (cell.kind == SheetCell::Kind::Number)
            cells.append(QString::number(cell.value));
        else if (cell.kind == SheetCell::Kind::Time)
            cells.append(QStringLiteral("t") + QString::number(cell.value));
        else
            cells.append(cell.text);
    }
    return QString::number(row.line) + QStringLiteral(": ") + cells.join(u'|');
}

// Keeps the reader's row order, so a comparison also checks the order and the line numbers.
QStringList shown(const QList<SheetRow>& rows)
{
    QStringList texts;
    for (const SheetRow& row : rows)
        texts.append(shown(row));
    return texts;
}

// On Linux getrusage reports ru_maxrss in kilobytes, so dividing by 1024 gives megabytes. The
// value is the process's peak so far and never falls, which is why the bomb test must run before
// anything large.
qint64 peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A Types element with no entries, just enough for the package to hold the member.
QByteArray xlsxContentTypes()
{
    return QByteArrayLiteral("<?xml version=\"1.0\"?><Types "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
}

// The first sheet listed, "Meldungen", has sheetId 2 and points at rId7, while "Alt" has sheetId 1
// and rId1. Because the order of the list differs from the order of the ids, a reader that picks
// the sheet by id or by relationship order lands on the wrong sheet.
QByteArray xlsxWorkbook()
{
    return QByteArrayLiteral(
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Meldungen\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Alt\" sheetId=\"1\" "
        "r:id=\"rId1\"/>"
        "</sheets></workbook>");
}

// rId1 has a target relative to xl/, while rId7 has an absolute path from the package root.
// Resolving the chosen sheet therefore needs the absolute form.
QByteArray xlsxRels()
{
    return QByteArrayLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId7\" Type=\"worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
        "</Relationships>");
}

// An empty rows argument gives a worksheet with no rows at all.
QByteArray xlsxSheet(const QByteArray& rows)
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// sheet1.xml holds only the "falsches Blatt" text, so reading the wrong sheet shows up at once in
// the results. sheet2.xml is kept last so that removeLast in the bomb test drops exactly the sheet
// that will be replaced.
ZipTestFiles::Members xlsxMembers(const QByteArray& sheetRows)
{
    return {{QStringLiteral("[Content_Types].xml"), xlsxContentTypes()},
            {QStringLiteral("xl/workbook.xml"), xlsxWorkbook()},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), xlsxRels()},
            {QStringLiteral("xl/worksheets/sheet1.xml"), xlsxSheet("<row r=\"1\"><c t=\"inlineStr\"><is><t>"
                                                                   "falsches Blatt</t></is></c></row>")},
            {QStringLiteral("xl/worksheets/sheet2.xml"), xlsxSheet(sheetRows)}};
}

// The test rows go into the first table. The second table, "Zweite", holds one string cell that
// must never show up, which proves that only the first table is read.
QByteArray odsContent(const QByteArray& rows)
{
    return "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"Meldungen\"><table:table-column table:number-columns-repeated=\"9\"/>" +
           rows +
           "</table:table><table:table table:name=\"Zweite\"><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>zweite Tabelle</text:p></table:table-cell></table:table-row>"
           "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// The archive holds only a mimetype member and content.xml, with no styles or manifest.
ZipTestFiles::Members odsMembers(const QByteArray& rows)
{
    return {{QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet")},
            {QStringLiteral("content.xml"), odsContent(rows)}};
}

} // namespace

class TestSheetFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function and before each of its data rows. Replacing
    // m_dir deletes the previous QTemporaryDir, which removes its folder by default.
    void init();
    // First, while the process is small: its peak memory shows what the bomb took.
    void zipBombTakesNoMemory_data();
    void zipBombTakesNoMemory();
    void memberCountedWhileUnpacking();
    void savedFormsGiveTheSameRows_data();
    void savedFormsGiveTheSameRows();
    void kindFoundFromContent();
    void separatorsAndQuoting_data();
    void separatorsAndQuoting();
    void xlsxCellsAndStyles();
    void timeFormats_data();
    void timeFormats();
    void odsCellsAndRepeats();
    void durations_data();
    void durations();
    void refusals_data();
    void refusals();

private:
    // Writes the bytes into the current temporary directory and returns the path. It uses qFatal
    // rather than QVERIFY because QVERIFY can only return from a function that returns void.
    QString write(const QString& name, const QByteArray& bytes);

    // Held through a pointer so init can swap in a new, empty directory for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSheetFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestSheetFile::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too, so a test never reads a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The two rows share one archive and differ only in the size its header claims.
void TestSheetFile::zipBombTakesNoMemory_data()
{
    QTest::addColumn<bool>("honestHeader");
    QTest::addColumn<QString>("message");
    // With an honest header, the size limit is what stops the read.
    QTest::newRow("header tells the size") << true << u"Die Tabelle ist zu groß (mehr als 64 MB entpackt)."_s;
    // libzip unpacks no more than the header claims: the zeros cut there are no XML.
    QTest::newRow("header claims 1 KB")
        << false << u"Die Tabelle ist beschädigt und lässt sich nicht lesen."_s;
}

// 512 MB of zeros as the sheet: refused before it fills the memory, whatever the header claims.
void TestSheetFile::zipBombTakesNoMemory()
{
    QFETCH(bool, honestHeader);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(u"bomb.xlsx"_s);
    // The sheet built from empty rows is dropped with removeLast, so writeWithZeros can add
    // sheet2.xml as compressed zeros in its place.
    ZipTestFiles::Members members = xlsxMembers({});
    members.removeLast();
    // 512LL << 20 is 536,870,912 bytes of zeros unpacked.
    QVERIFY(ZipTestFiles::writeWithZeros(path, members, u"xl/worksheets/sheet2.xml"_s, 512LL << 20));
    // 2 << 20 is 2,097,152 bytes, so the archive on disk stays under 2 MiB while it unpacks to 512
    // MiB.
    QVERIFY(QFileInfo(path).size() < 2 << 20);
    if (!honestHeader)
        QVERIFY(ZipTestFiles::claimSize(path, u"xl/worksheets/sheet2.xml"_s, 1024));
    const SheetReading reading = SheetFile::read(path);
    QVERIFY(reading.rows.isEmpty());
    QCOMPARE(reading.error, message);
    // 150 MB is far below the 512 MB the zeros would fill. On failure, the measured peak is
    // printed as the message.
    QVERIFY2(peakMemoryMb() < 150, qPrintable(QString::number(peakMemoryMb())));
}

// The device counts what it unpacks: it stops one byte beyond its limit, whatever the header says.
void TestSheetFile::memberCountedWhileUnpacking()
{
    const QString path = m_dir->filePath(u"member.zip"_s);
    // A bare archive holding one member, "zeros", of 1,048,576 zero bytes.
    QVERIFY(ZipTestFiles::writeWithZeros(path, {}, u"zeros"_s, 1 << 20));
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    // The braces end the device's life before zip_discard frees the archive its member handle was
    // opened from.
    QVERIFY(archive);
    {
        // The device is given a limit of 1000 bytes.
        ZipMemberDevice member(zip_fopen(archive, "zeros", 0), 1000);
        QByteArray read;
        // With 300-byte reads, the fourth read crosses the limit, since three reads reach 900 and
        // a fourth would reach 1200.
        char buffer[300];
        for (qint64 got = member.read(buffer, sizeof buffer); got > 0;
             got = member.read(buffer, sizeof buffer))
            read.append(buffer, got);
        QVERIFY(member.tooLarge());
        // At most the limit plus one byte, which is the byte that shows the member is too large.
        QVERIFY(read.size() <= 1001);
    }
    // Closes the read-only archive without writing anything back.
    zip_discard(archive);
}

void TestSheetFile::savedFormsGiveTheSameRows_data()
{
    QTest::addColumn<QString>("file");
    // Workbooks keep numbers and times as typed cells, while text forms read every cell as text.
    // The expected kinds and the row-9 text depend on this flag.
    QTest::addColumn<bool>("workbook");
    QTest::newRow("xlsx") << u"entrants.xlsx"_s << true;
    QTest::newRow("ods") << u"entrants.ods"_s << true;
    QTest::newRow("csv ;") << u"entrants-semicolon.csv"_s << false;
    QTest::newRow("tab Windows-1252") << u"entrants-tab-1252.txt"_s << false;
    QTest::newRow("tab UTF-8") << u"entrants-tab-utf8.txt"_s << false;
    QTest::newRow("tab UTF-16") << u"entrants-tab-utf16.txt"_s << false;
}

// The sheet made by make-fixtures.py, saved by LibreOffice (its first 14 rows): the blank first row and
// the empty cells at the rows' ends left out, the empty club kept in its place; workbooks keep the handicap's
// number and time cells, text forms their shown texts.
void TestSheetFile::savedFormsGiveTheSameRows()
{
    QFETCH(QString, file);
    QFETCH(bool, workbook);
    const SheetReading reading = SheetFile::read(Fixtures + u'/' + file);
    QCOMPARE(reading.error, QString());
    const QStringList expected = {
        QStringLiteral("2: Meldeliste Abfahrt Hochkar 2026"),
        QStringLiteral("3: Start-Nr.|Name|Verein|Jahrgang|Vorgabe"),
        QStringLiteral("4: 1|Anna Größl|SC Unken|1988|45,5"),
        QStringLiteral("5: 2|Sepp Huber|Lofer|1975|45.5"),
        QStringLiteral("6: 3|Jürgen Öttl||1990|0:45,5"),
        QStringLiteral("7: 4|Maria Weiß|SV Saalbach|1982|1:02,3||Nachmeldung"),
        QStringLiteral("8: 5|Lukas Jäger|Ski-Club \"Edelweiß\"; Lofer|2001|52.5"),
        workbook ? QStringLiteral("9: 6|Theresa Müller|SC Unken|1995|t47.3")
                 : QStringLiteral("9: 6|Theresa Müller|SC Unken|1995|00:47.3"),
        QStringLiteral("10: 7|Franz Kößler|TSV Weißbach|1968|38"),
        QStringLiteral("11: 8|Brigitte Schön|SC Unken|1979|41,25"),
        QStringLiteral("12: 9|Günther Bär|Lofer|1960|0:30"),
        QStringLiteral("13: 10|Vroni Strüber|SV Saalbach|1999|50,0"),
        QStringLiteral("14: 11|Ötzi Lechner|TSV Weißbach|2003|55"),
        QStringLiteral("15: 12|Käthe Fuß|Ski-Club \"Edelweiß\"; Lofer|1985|43,7"),
    };
    // 122 rows is the title, the headings and 120 runners. The blank first row is not counted.
    QCOMPARE(reading.rows.size(), 122); // the title, the headings, 120 runners
    // Compares only the first 14 rows, which are the expected list.
    QCOMPARE(shown(reading.rows.first(expected.size())), expected);
    const auto kind = [&](int row, int column) { return reading.rows[row].cells[column].kind; };
    const SheetCell::Kind numberKind = workbook ? SheetCell::Kind::Number : SheetCell::Kind::Text;
    QCOMPARE(kind(2, 0), numberKind);
    QCOMPARE(kind(2, 3), numberKind);
    // The handicap "45,5" stays text even in a workbook.
    QCOMPARE(kind(2, 4), SheetCell::Kind::Text);
    QCOMPARE(kind(4, 2), SheetCell::Kind::Text);
    QCOMPARE(kind(6, 4), numberKind);
    QCOMPARE(kind(7, 4), workbook ? SheetCell::Kind::Time : SheetCell::Kind::Text);
    QVERIFY(reading.rows[4].cells[2].isEmpty());
}

// A workbook named as text and text named as a workbook are read as what they are.
void TestSheetFile::kindFoundFromContent()
{
    QFile xlsx(Fixtures + QStringLiteral("/entrants.xlsx"));
    QFile csv(Fixtures + QStringLiteral("/entrants-semicolon.csv"));
    QVERIFY(xlsx.open(QIODevice::ReadOnly) && csv.open(QIODevice::ReadOnly));
    // Workbook bytes are saved under a .txt name, and semicolon text under an .xlsx name, so only
    // the content can tell the reader which is which.
    const SheetReading fromXlsx = SheetFile::read(write(QStringLiteral("entrants.txt"), xlsx.readAll()));
    const SheetReading fromCsv = SheetFile::read(write(QStringLiteral("entrants.xlsx"), csv.readAll()));
    QCOMPARE(fromXlsx.rows.size(), 122);
    // A Number cell is only possible if the file was read as a workbook despite its name.
    QCOMPARE(fromXlsx.rows[2].cells[0].kind, SheetCell::Kind::Number);
    QCOMPARE(fromCsv.rows.size(), 122);
    QCOMPARE(shown(fromCsv.rows[2]), QStringLiteral("4: 1|Anna Größl|SC Unken|1988|45,5"));
}

void TestSheetFile::separatorsAndQuoting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("; with decimal commas")
        << QByteArray("Nr;Name;Vorgabe\n1;Anna;45,5\n2;Sepp;52\n")
        << QStringList{u"1: Nr|Name|Vorgabe"_s, u"2: 1|Anna|45,5"_s, u"3: 2|Sepp|52"_s};
    // With a comma as separator, a decimal point stays inside its cell.
    QTest::newRow(", with decimal points") << QByteArray("Nr,Name,Vorgabe\n1,Anna,45.5\n")
                                           << QStringList{u"1: Nr|Name|Vorgabe"_s, u"2: 1|Anna|45.5"_s};
    // Quotes keep the commas in "45,5" from splitting the cell.
    QTest::newRow(", with quoted decimal commas") << QByteArray("1,Anna,\"45,5\"\n2,Sepp,\"52,0\"\n")
                                                  << QStringList{u"1: 1|Anna|45,5"_s, u"2: 2|Sepp|52,0"_s};
    // One semicolon against one comma is a tie, and the semicolon wins.
    QTest::newRow("tie takes ;") << QByteArray("a;b,c\n") << QStringList{u"1: a|b,c"_s};
    // One TAB is enough to make TAB the separator, even against several semicolons and commas.
    QTest::newRow("a TAB decides") << QByteArray("1\tHuber; Sepp, jun.\t45,5\n")
                                   << QStringList{u"1: 1|Huber; Sepp, jun.|45,5"_s};
    QTest::newRow("no separator: a cell per line")
        << QByteArray("Anna Größl\n\nSepp Huber\n") << QStringList{u"1: Anna Größl"_s, u"3: Sepp Huber"_s};
    QTest::newRow("title line above ; lines")
        << QByteArray("Meldeliste\nNr;Name\n1;Anna\n")
        << QStringList{u"1: Meldeliste"_s, u"2: Nr|Name"_s, u"3: 1|Anna"_s};
    QTest::newRow("separator in quotes") << QByteArray("1;\"Huber; Sepp\";45\n2;Anna;46\n")
                                         << QStringList{u"1: 1|Huber; Sepp|45"_s, u"2: 2|Anna|46"_s};
    QTest::newRow("doubled quote") << QByteArray("1;\"SC \"\"Edelweiß\"\"\";45\n")
                                   << QStringList{u"1: 1|SC \"Edelweiß\"|45"_s};
    QTest::newRow("line break in quotes") << QByteArray("1;\"Anna\r\nGrößl\";45\r\n2;Sepp;52\r\n")
                                          << QStringList{u"1: 1|Anna Größl|45"_s, u"3: 2|Sepp|52"_s};
    QTest::newRow("empty cell kept, trailing dropped")
        << QByteArray("1;;SC Unken;;\n2;Sepp;;;\n") << QStringList{u"1: 1||SC Unken"_s, u"2: 2|Sepp"_s};
    QTest::newRow("blank and separator-only lines left out")
        << QByteArray("\n;;\n  ; \n1;Anna\n") << QStringList{u"4: 1|Anna"_s};
    QTest::newRow("quote inside a cell is a character")
        << QByteArray("1;Sepp \"Blitz\" Huber;45\n") << QStringList{u"1: 1|Sepp \"Blitz\" Huber|45"_s};
    // A quote that is never closed runs to the end of the file, and the line break inside it
    // becomes a blank.
    QTest::newRow("open quote runs to the end")
        << QByteArray("1;\"Anna\n2;Sepp\n") << QStringList{u"1: 1|Anna 2;Sepp"_s};
    QTest::newRow("TAB in quotes is a blank")
        << QByteArray("1\t\"Anna\tGrößl\"\t45\n") << QStringList{u"1: 1|Anna Größl|45"_s};
    QTest::newRow("CR line ends") << QByteArray("1;Anna\r2;Sepp\r")
                                  << QStringList{u"1: 1|Anna"_s, u"2: 2|Sepp"_s};
    // These bytes are not valid UTF-8, so the expected text is their Windows-1252 reading.
    QTest::newRow("Windows-1252") << QByteArray("1;J\xfcrgen \xd6ttl;45\x80\n")
                                  << QStringList{u"1: 1|Jürgen Öttl|45€"_s};
}

void TestSheetFile::separatorsAndQuoting()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, rows);
    // Each row is saved as list.csv and read through the same path as any other file.
    const SheetReading reading = SheetFile::read(write(QStringLiteral("list.csv"), text));
    QCOMPARE(reading.error, QString());
    QCOMPARE(shown(reading.rows), rows);
}

// The first sheet is the one workbook.xml names first; shared strings with runs, inline strings, cells
// placed by their references, number and time styles.
void TestSheetFile::xlsxCellsAndStyles()
{
    // Index 0 is "Name". Index 1 joins two runs into "Anna Größl" and leaves out the phonetic rPh
    // text.
    const QByteArray strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Name</t></si>"
        "<si><r><rPr><b/></rPr><t>Anna </t></r><r><t>Größl</t></r><rPh><t>ignored</t></rPh></si></sst>";
    // The s attribute indexes cellXfs, so styles 0 to 4 map to formats 0, 164, 165, 21 and 14.
    // Format 21 at index 0 of cellStyleXfs must not be used instead. The expected row shows that
    // 164 and built-in 21 count as times, while 165 and built-in 14 give plain numbers.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
        "<numFmt numFmtId=\"164\" formatCode=\"[mm]:ss.00\"/><numFmt numFmtId=\"165\" formatCode=\"0.0\"/>"
        "</numFmts><cellStyleXfs><xf numFmtId=\"21\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\"/>"
        "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"21\"/><xf numFmtId=\"14\"/></cellXfs>"
        "</styleSheet>";
    const QByteArray rows =
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>"
        "Vorgabe</t></is></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>1</v></c><c r=\"C5\" s=\"1\"><v>5.2662037037037E-4</v>"
        "</c><c r=\"D5\" s=\"2\"><v>45.5</v></c><c r=\"E5\" s=\"3\"><v>0.5</v></c>"
        "<c r=\"F5\" s=\"4\"><v>45000</v></c><c r=\"G5\" s=\"2\"/></row>"
        "<row><c><v>7</v></c><c t=\"str\"><v>Formel</v></c></row>";
    ZipTestFiles::Members members = xlsxMembers(rows);
    members.append({QStringLiteral("xl/sharedStrings.xml"), strings});
    members.append({QStringLiteral("xl/styles.xml"), styles});
    const QString path = m_dir->filePath(QStringLiteral("made.xlsx"));
    QVERIFY(ZipTestFiles::write(path, members));
    const SheetReading reading = SheetFile::read(path);
    QCOMPARE(reading.error, QString());
    QCOMPARE(
        shown(reading.rows),
        (QStringList{u"2: Name||Vorgabe"_s, u"5: Anna Größl||t45.5|45.5|t43200|45000"_s, u"6: 7|Formel"_s}));
    // The time cell also keeps the value's stored text unchanged.
    QCOMPARE(reading.rows[1].cells[2].text, QStringLiteral("5.2662037037037E-4"));
}

void TestSheetFile::timeFormats_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("time");
    QTest::newRow("elapsed hours") << u"[h]:mm:ss"_s << true;
    QTest::newRow("minutes and tenths") << u"mm:ss.0"_s << true;
    // Format codes match regardless of case, and a comma may stand for the decimal point.
    QTest::newRow("elapsed minutes") << u"[MM]:SS,00"_s << true;
    // Any hour part makes a format a time, even alongside a date.
    QTest::newRow("date and time") << u"DD.MM.YYYY hh:mm"_s << true;
    // "mm" next to day and year means month, not minutes, so this is no time.
    QTest::newRow("date") << u"dd.mm.yyyy"_s << false;
    QTest::newRow("month and year") << u"mmmm yy"_s << false;
    QTest::newRow("decimals") << u"0.00"_s << false;
    QTest::newRow("general") << u"General"_s << false;
    // Text in quotes is not scanned for time letters.
    QTest::newRow("unit in quotes") << u"0.0 \"Sek.\""_s << false;
    QTest::newRow("colour") << u"[Red]0.0;[Blue]-0.0"_s << false;
    // A backslash makes the next letter a literal character, so "\s" is not seconds.
    QTest::newRow("escaped letters") << u"0.0\\s"_s << false;
}

void TestSheetFile::timeFormats()
{
    QFETCH(QString, code);
    QFETCH(bool, time);
    QCOMPARE(XlsxMembers::isTimeFormat(code), time);
}

// Repeats expanded where they hold something and only counted where empty; paragraphs, spaces and tabs;
// the first table only.
void TestSheetFile::odsCellsAndRepeats()
{
    const QByteArray rows =
        "<table:table-header-rows><table:table-row><table:table-cell "
        "office:value-type=\"string\"><text:p>Name"
        "</text:p></table:table-cell><table:table-cell "
        "table:number-columns-repeated=\"2\"/><table:table-cell "
        "office:value-type=\"string\"><text:p>Vorgabe</text:p></table:table-cell></table:table-row>"
        "</table:table-header-rows>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell table:number-columns-repeated="
        "\"1024\"/></table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Anna<text:s text:c=\"2\"/>"
        "<text:span>Größl</text:span></text:p><text:p>SC<text:tab/>Unken</text:p><office:annotation><text:p>"
        "Notiz</text:p></office:annotation></table:table-cell><table:table-cell office:value-type=\"time\" "
        "office:time-value=\"PT0H1M2.3S\"/><table:covered-table-cell/><table:table-cell office:value-type="
        "\"percentage\" office:value=\"0.5\"><text:p>50 %</text:p></table:table-cell><table:table-cell "
        "office:value-type=\"currency\" office:value=\"12\"><text:p>12,00 €</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"float\" "
        "office:value=\"3\" table:number-columns-repeated=\"2\"/><table:table-cell table:number-columns-"
        "repeated=\"1000000000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-"
        "repeated=\"16384\"/></table:table-row>";
    const QString path = m_dir->filePath(QStringLiteral("made.ods"));
    QVERIFY(ZipTestFiles::write(path, odsMembers(rows)));
    const SheetReading reading = SheetFile::read(path);
    QCOMPARE(reading.error, QString());
    QCOMPARE(shown(reading.rows),
             (QStringList{u"1: Name|||Vorgabe"_s, u"5: Anna  Größl SC Unken|t62.3||0.5|12"_s, u"6: 3|3"_s,
                          u"7: 3|3"_s}));
}

void TestSheetFile::durations_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<double>("seconds");
    QTest::newRow("padded") << u"PT00H00M45.5S"_s << 45.5;
    QTest::newRow("short") << u"PT0H1M2.3S"_s << 62.3;
    QTest::newRow("whole seconds") << u"PT12S"_s << 12.0;
    // One day plus one second is 86400 + 1 = 86401 s.
    QTest::newRow("days") << u"P1DT0H0M1S"_s << 86401.0;
    // A leading minus sign makes the whole duration negative.
    QTest::newRow("negative") << u"-PT0H0M3S"_s << -3.0;
}

void TestSheetFile::durations()
{
    QFETCH(QString, duration);
    QFETCH(double, seconds);
    const auto read = OdsCell::durationSeconds(duration);
    QVERIFY(read);
    QCOMPARE(*read, seconds);
    // A clock time is not an ISO duration, and "PT" with no parts is rejected too.
    QVERIFY(!OdsCell::durationSeconds(QStringLiteral("12:30")));
    QVERIFY(!OdsCell::durationSeconds(QStringLiteral("PT")));
}

void TestSheetFile::refusals_data()
{
    // kind decides in refusals how the file is built: as raw bytes, as a zip with one member, as
    // an xlsx or ods around the given rows, as 200,000 generated lines, or as a sparse file.
    QTest::addColumn<QString>("kind"); // how the file is made
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString notAStartList = QStringLiteral("Die Datei ist keine Startliste.");
    const QByteArray junk("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    QTest::newRow("picture") << u"bytes"_s << junk << notAStartList;
    QTest::newRow("program") << u"bytes"_s
                             << QByteArray("\x7f"
                                           "ELF\x02\x01\x01\0\0\0\0\0",
                                           12)
                             << notAStartList;
    // A byte-order mark followed by NUL characters is refused, not read as text.
    QTest::newRow("UTF-16 with NUL") << u"bytes"_s
                                     << QByteArray("\xff\xfe"
                                                   "a\0\0\0b\0",
                                                   8)
                                     << notAStartList;
    // A zip signature followed by garbage cannot be opened, so the file is not a start list.
    QTest::newRow("broken archive") << u"bytes"_s << QByteArray("PK\x03\x04garbage garbage") << notAStartList;
    // A valid zip whose only member, named by the bytes, is no sheet.
    QTest::newRow("zip without a sheet") << u"zip"_s << QByteArray("word/document.xml") << notAStartList;
    // The c element is never closed, so the sheet XML is malformed.
    QTest::newRow("broken sheet XML")
        << u"xlsx"_s << QByteArray("<row><c><v>1</v></row>")
        << QStringLiteral("Die Tabelle ist beschädigt und lässt sich nicht lesen.");
    QTest::newRow("200,000 rows of text")
        << u"rows"_s << QByteArray() << QStringLiteral("mehr als 100.000 Läufer");
    QTest::newRow("cell of 1 MB") << u"bytes"_s << "1;Anna;" + QByteArray(1 << 20, 'x') + ";45\n"
                                  << QStringLiteral("Eine Zelle ist größer als 64 KiB (Zeile 1).");
    QTest::newRow("row of 1,001 cells") << u"bytes"_s << "\n" + QByteArray("x;").repeated(1001) + "\n"
                                        << QStringLiteral("Eine Zeile hat mehr als 1.000 Zellen (Zeile 2).");
    // The sparse file is (64 << 20) + 1 = 67,108,865 bytes, one byte over the 64 MiB limit.
    QTest::newRow("text over 64 MB") << u"sparse"_s << QByteArray() << QStringLiteral("zu groß");
    QTest::newRow("ods: cell repeated a billion times")
        << u"ods"_s
        << QByteArray("<table:table-row/><table:table-row><table:table-cell table:number-columns-repeated="
                      "\"1000000000\" office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
                      "</table:table-row>")
        << QStringLiteral("Eine Zeile hat mehr als 1.000 Zellen (Zeile 2).");
    // A row repeated a billion times that holds a value counts toward the runner limit.
    QTest::newRow("ods: row repeated a billion times")
        << u"ods"_s
        << QByteArray("<table:table-row table:number-rows-repeated=\"1000000000\"><table:table-cell "
                      "office:value-type=\"float\" office:value=\"1\"/></table:table-row>")
        << QStringLiteral("mehr als 100.000 Läufer");
    // The text:s count alone would make the cell a billion blanks long.
    QTest::newRow("ods: a billion blanks in a cell")
        << u"ods"_s
        << QByteArray(
               "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c="
               "\"1000000000\"/>b</text:p></table:table-cell></table:table-row>")
        << QStringLiteral("Eine Zelle ist größer als 64 KiB (Zeile 1).");
}

void TestSheetFile::refusals()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The file has no extension, so every refusal comes from the content.
    QString path = m_dir->filePath(QStringLiteral("list"));
    if (kind == u"bytes") {
        write(QStringLiteral("list"), bytes);
    } else if (kind == u"zip") {
        QVERIFY(ZipTestFiles::write(path, {{QString::fromLatin1(bytes), QByteArray("<w/>")}}));
    } else if (kind == u"xlsx") {
        QVERIFY(ZipTestFiles::write(path, xlsxMembers(bytes)));
    } else if (kind == u"ods") {
        QVERIFY(ZipTestFiles::write(path, odsMembers(bytes)));
    } else if (kind == u"rows") {
        QByteArray rows;
        // 200,000 lines is twice the 100,000-runner limit.
        for (int i = 1; i <= 200'000; ++i)
            rows += QByteArray::number(i) + ";Läufer;SC Unken;45,5\n";
        write(QStringLiteral("list"), rows);
    } else if (kind == u"sparse") {
        QFile file(path);
        // QFile::resize grows the empty file without writing any data, so it reads back as zeros.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize((64LL << 20) + 1));
    }
    const SheetReading reading = SheetFile::read(path);
    // The check uses contains, so a data row may give only part of the message. On failure, the
    // actual error is printed.
    QVERIFY2(reading.error.contains(message), qPrintable(reading.error));
    QVERIFY(reading.rows.isEmpty());
}

QTEST_GUILESS_MAIN(TestSheetFile)
#include "tst_sheetfile.moc"
