// The exports read back as the programs that open them would: the web page and the table dump byte by
// byte, the workbook and the document unpacked and parsed.
#include "exportreadback.h"
#include "protocol/protocoltable.h"
#include "smalldisk.h"
#include "storage/exportrows.h"
#include "storage/protocoldocument.h"
#include "storage/protocolhtml.h"
#include "storage/protocolworkbook.h"
#include "storage/tabledump.h"
#include "storage/wholefile.h"
#include "storage/windows1252.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;
using namespace ExportReadBack;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray fixture(const QString& name)
{
    const QByteArray bytes = readFile(QStringLiteral(QUENDREL_FIXTURES "/") + name);
    if (bytes.isEmpty())
        qFatal("missing fixture %s", qPrintable(name));
    return bytes;
}

// Three runners with umlauts and markup characters in their names, a fallen one, and an empty row
// (read from a file with an empty line).
void fillRace(ProtocolTable& table)
{
    table.setRows({
        {u"1."_s, u"7"_s, u"Tom & Jerry"_s, u"Weißbach"_s, u"90,00"_s, u"45,10"_s, u"44,80"_s, u"1.29,90"_s,
         u"0,10"_s},
        {u"2."_s, u"12"_s, u"<script>alert(1)</script>"_s, u"Zell \"am\" See"_s, u"90,00"_s, u"50,00"_s,
         u"45,00"_s, u"1.35,00"_s, u"5,00"_s},
        {u"-"_s, u"3"_s, u"Jörg; Müller"_s, u"Ötztal"_s, u"60,00"_s, u"AUS"_s, u"AUS"_s, u"AUS"_s, u"AUS"_s},
        {},
    });
}

// Many runners, each of another name: files of some size, not squeezed much by compression.
void fillMany(ProtocolTable& table, int runners)
{
    QList<ProtocolTable::Row> rows;
    for (int n = 1; n <= runners; ++n)
        rows.append({u"%1."_s.arg(n), QString::number(n), u"Läuferin %1 Größl"_s.arg(n * 7919),
                     u"Ort %1"_s.arg(n * 104729), u"90,00"_s, u"45,10"_s, u"44,80"_s, u"1.29,90"_s,
                     u"0,%1"_s.arg(n)});
    table.setRows(rows);
}

bool parses(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// What python3 with openpyxl and python-docx read from a workbook and a document: the sheet's rows,
// the document's first paragraph, its table's rows; cells separated by TABs.
const char* const OfficeLibrariesRead = R"(
import sys, openpyxl, docx
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows(values_only=True):
    print("\t".join("" if value is None else str(value) for value in row))
document = docx.Document(sys.argv[2])
print(document.paragraphs[0].text)
for row in document.tables[0].rows:
    print("\t".join(cell.text for cell in row.cells))
)";

void fillOneRunner(ProtocolTable& table)
{
    table.setRows({{u"1."_s, u"9"_s, u"Anna Größl"_s, u"Lofer"_s, u"45,00"_s, u"44,50"_s, u"-"_s, u"44,50"_s,
                    u"0,50"_s}});
}

// The headings a start list may have given columns 1 to 4.
void renameHeadings(ProtocolTable& table)
{
    table.setHeaderText(Nr, u"Startnr."_s);
    table.setHeaderText(Laeufer, u"Name <Vorname>"_s);
    table.setHeaderText(Ort, u"Verein & Ort"_s);
    table.setHeaderText(Vorgabezeit, u"Handicap"_s);
}

QByteArray dump(const ProtocolTable& table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTableDump(table, buffer);
    return buffer.data();
}

QByteArray html(const ProtocolTable& table, int runCount, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteProtocolHtml(table, runCount, title, buffer);
    return buffer.data();
}

// The table rows of a page: its header cells and, per row, its data cells, cut where the page's
// markup puts them.
struct PageTable
{
    int headerCells = 0;
    QList<QStringList> rows;
};

PageTable pageTable(const QByteArray& page)
{
    PageTable table;
    for (const QByteArray& line : page.split('\n')) {
        if (line.startsWith("<th "))
            ++table.headerCells;
        if (line.startsWith("<tr><td>")) {
            const QString row = DecodeWindows1252(line.sliced(8, line.size() - 8 - 6)); // "</tr>\r"
            table.rows.append(row.split(u"<td>"_s));
        }
    }
    return table;
}

// The texts a browser shows of a page: Python's HTML parser reads the Windows-1252 bytes, resolves
// the character references and yields the text of every heading and table cell, one a line.
QStringList shownTexts(const QByteArray& page)
{
    const QString script = uR"(
import sys
from html.parser import HTMLParser
class Texts(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts = []
    def handle_data(self, data):
        if data.strip():
            self.texts.append(data.strip())
parser = Texts()
parser.feed(sys.stdin.buffer.read().decode("cp1252"))
sys.stdout.buffer.write("\n".join(parser.texts).encode("utf-8"))
)"_s;
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, script});
    python.write(page);
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
}

} // namespace

class TestExports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template = QStringLiteral(QUENDREL_TEMPLATE);

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(u"Quendrel"_s);
        QVERIFY(m_dir.isValid());
    }

    // Every line of the page, in the page's order, with the names escaped.
    void htmlPageGolden_data()
    {
        QTest::addColumn<int>("runCount");
        QTest::addColumn<bool>("oneRunner");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("golden");
        QTest::newRow("two runs, renamed headings, markup in names and title")
            << 2 << false << u"Vereinsmeisterschaft <Ski> & \"Rodel\" – Größl-Cup"_s
            << u"export-two-runs.html"_s;
        QTest::newRow("one run, one runner, empty title")
            << 1 << true << QString() << u"export-one-run.html"_s;
    }
    void htmlPageGolden()
    {
        QFETCH(int, runCount);
        QFETCH(bool, oneRunner);
        QFETCH(QString, title);
        QFETCH(QString, golden);
        ProtocolTable table;
        if (oneRunner) {
            fillOneRunner(table);
        } else {
            fillRace(table);
            renameHeadings(table);
        }
        QCOMPARE(html(table, runCount, title), fixture(golden));
    }

    // A letter the code page lacks is written as its character reference (one for a character beyond
    // the basic plane, not two halves), so the page stays Windows-1252 and a browser shows the name
    // as typed; markup in the name is still escaped.
    void lettersBeyondTheCodePageAreReferenced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("stroke and double acute") << u"Łukasz Szőke"_s << QByteArray("&#321;ukasz Sz&#337;ke");
        QTest::newRow("beside a Latin-1 letter") << u"Łódź"_s
                                                 << QByteArray("&#321;\xF3"
                                                               "d&#378;");
        QTest::newRow("emoji") << u"Anna 😀"_s << QByteArray("Anna &#128512;");
        QTest::newRow("code page letters stay bytes")
            << u"Größl € Š"_s << QByteArray("Gr\xF6\xDFl \x80 \x8A");
        QTest::newRow("with markup") << u"<Ł&Ż>"_s << QByteArray("&lt;&#321;&amp;&#379;&gt;");
    }
    void lettersBeyondTheCodePageAreReferenced()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, written);
        ProtocolTable table;
        fillRace(table);
        table.setCell(0, Laeufer, name);
        const QByteArray page = html(table, 2, u"Cup "_s + name);
        QVERIFY2(page.contains(QByteArray("<td>" + written + "<td>")), page.constData());
        QVERIFY(page.contains(QByteArray("<H1>Cup " + written + "</H1>")));
        QVERIFY(page.contains("charset=iso-8859-1"));
        const QStringList shown = shownTexts(page);
        QVERIFY2(shown.contains(name), qPrintable(shown.join(u" | "_s)));
        QVERIFY(shown.contains(u"Cup "_s + name));
    }

    void tableDumpGolden()
    {
        ProtocolTable table;
        fillRace(table);
        renameHeadings(table);
        QCOMPARE(dump(table), fixture(u"export-dump.csv"_s));
    }

    // 7 columns with one run, 9 with two, in the page, the workbook and the document; the dump always 9.
    void visibleColumnsInEveryExport_data()
    {
        QTest::addColumn<int>("runCount");
        QTest::addColumn<QStringList>("headings");
        const QStringList all = {u"Platz"_s, u"Nr."_s,   u"Läufer"_s, u"Ort"_s,      u"Vorgabezeit"_s,
                                 u"Lauf1"_s, u"Lauf2"_s, u"Zeit"_s,   u"Differenz"_s};
        QStringList seven = all;
        seven.remove(5, 2);
        QTest::newRow("one run") << 1 << seven;
        QTest::newRow("two runs") << 2 << all;
    }
    void visibleColumnsInEveryExport()
    {
        QFETCH(int, runCount);
        QFETCH(QStringList, headings);
        ProtocolTable table;
        fillRace(table);
        const auto columns = int(headings.size());
        const QStringList fallen =
            runCount == 1
                ? QStringList{u"-"_s, u"3"_s, u"Jörg; Müller"_s, u"Ötztal"_s, u"60,00"_s, u"AUS"_s, u"AUS"_s}
                : QStringList{u"-"_s,   u"3"_s,   u"Jörg; Müller"_s, u"Ötztal"_s, u"60,00"_s,
                              u"AUS"_s, u"AUS"_s, u"AUS"_s,          u"AUS"_s};

        const PageTable page = pageTable(html(table, runCount, u"Titel"_s));
        QCOMPARE(page.headerCells, columns);
        QCOMPARE(page.rows.size(), 4);
        for (const QStringList& row : page.rows)
            QCOMPARE(int(row.size()), columns);
        QCOMPARE(page.rows[2], fallen);

        const QString workbook = m_dir.filePath(u"columns-%1.xlsx"_s.arg(runCount));
        QVERIFY(WriteProtocolWorkbook(table, runCount, workbook));
        const Sheet sheet = readSheet(workbook);
        QCOMPARE(sheet.rows.size(), 4); // the empty last row holds no cell
        QCOMPARE(sheet.rows[0], headings);
        QCOMPARE(sheet.rows[3], fallen);
        QCOMPARE(int(sheet.columnWidths.size()), columns);

        const QString document = m_dir.filePath(u"columns-%1.docx"_s.arg(runCount));
        QCOMPARE(WriteProtocolDocument(table, runCount, u"Titel"_s, m_template, document),
                 DocumentWritten::Written);
        const Document body = readDocument(document);
        QCOMPARE(body.gridColumns, columns);
        QCOMPARE(body.table.size(), 5);
        QCOMPARE(body.table[0], headings);
        QCOMPARE(body.table[3], fallen);
        for (const QStringList& row : body.table)
            QCOMPARE(int(row.size()), columns);

        const QList<QByteArray> lines = dump(table).split('\n').mid(0, 5);
        for (const QByteArray& line : lines) // the ";" in a name is not protected
            QCOMPARE(int(line.count(';')), 8 + (line.contains("rg; M") ? 1 : 0));
    }

    void oneRunnerInEveryExport()
    {
        ProtocolTable table;
        fillOneRunner(table);
        QCOMPARE(pageTable(html(table, 2, QString())).rows.size(), 1);
        QCOMPARE(dump(table).count("\r\n"), 2);
        const QString document = m_dir.filePath(u"one.docx"_s);
        QCOMPARE(WriteProtocolDocument(table, 2, QString(), m_template, document), DocumentWritten::Written);
        const Document body = readDocument(document);
        QCOMPARE(body.table.size(), 2);
        // The empty title: the document begins with two empty lines, then the table.
        QCOMPARE(body.paragraphsBefore, (QStringList{QString(), QString()}));
        QCOMPARE(body.tables, 1);
    }

    // Umlauts and markup characters arrive as they were typed; empty cells stay empty; every column is
    // as wide as its longest text.
    void workbookReadsBack()
    {
        ProtocolTable table;
        fillRace(table);
        renameHeadings(table);
        const QString path = m_dir.filePath(u"race.xlsx"_s);
        QVERIFY(WriteProtocolWorkbook(table, 2, path));
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.rows.size(), 4); // the empty last row holds no cell
        QCOMPARE(sheet.rows[0],
                 (QStringList{u"Platz"_s, u"Startnr."_s, u"Name <Vorname>"_s, u"Verein & Ort"_s,
                              u"Handicap"_s, u"Lauf1"_s, u"Lauf2"_s, u"Zeit"_s, u"Differenz"_s}));
        QCOMPARE(sheet.rows[1][Laeufer], u"Tom & Jerry"_s);
        QCOMPARE(sheet.rows[1][Ort], u"Weißbach"_s);
        QCOMPARE(sheet.rows[2][Laeufer], u"<script>alert(1)</script>"_s);
        QCOMPARE(sheet.rows[2][Ort], u"Zell \"am\" See"_s);
        QCOMPARE(sheet.rows[3][Laeufer], u"Jörg; Müller"_s);
        // Cells are text, also the numbers.
        QVERIFY(zipEntry(path, "xl/worksheets/sheet1.xml").contains("t=\"s\""));
        QVERIFY(!zipEntry(path, "xl/worksheets/sheet1.xml").contains("<c r=\"B2\"><v>"));
        for (int column = 0; column < 9; ++column) {
            qsizetype longest = 0;
            for (const QStringList& row : sheet.rows)
                longest = std::max(longest, row.value(column).size());
            QVERIFY2(sheet.columnWidths[column] >= double(longest), qPrintable(QString::number(column)));
        }
    }

    // A cell longer than a sheet cell holds is cut to what it holds; the workbook is still written.
    void workbookCutsOverlongCells()
    {
        ProtocolTable table;
        fillOneRunner(table);
        table.setCell(0, Ort, QString(40000, u'ö'));
        const QString path = m_dir.filePath(u"long.xlsx"_s);
        QVERIFY(WriteProtocolWorkbook(table, 2, path));
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.rows[1][Ort], QString(32767, u'ö'));
        QCOMPARE(sheet.rows[1][Laeufer], u"Anna Größl"_s);
        QVERIFY(sheet.columnWidths[Ort] >= 255 && sheet.columnWidths[Ort] < 256); // the widest a column gets
    }

    // The template's parts all come along, the body begins with the title line, an empty line and the
    // table; the template itself stays as it was.
    void documentReadsBack()
    {
        ProtocolTable table;
        fillRace(table);
        const QByteArray templateBefore = readFile(m_template);
        const QString path = m_dir.filePath(u"race.docx"_s);
        const QString title = u"Größl-Cup <2026> & \"Finale\""_s;
        QCOMPARE(WriteProtocolDocument(table, 2, title, m_template, path), DocumentWritten::Written);
        QCOMPARE(readFile(m_template), templateBefore);
        QCOMPARE(zipNames(path), zipNames(m_template));
        const Document body = readDocument(path);
        QCOMPARE(body.paragraphsBefore, (QStringList{title, QString()}));
        QCOMPARE(body.tables, 1);
        QCOMPARE(body.table[1][Laeufer], u"Tom & Jerry"_s);
        QCOMPARE(body.table[2][Laeufer], u"<script>alert(1)</script>"_s);
        QCOMPARE(body.table[2][Ort], u"Zell \"am\" See"_s);
        QCOMPARE(body.table[4], QStringList(9, QString()));
        // The page layout of the template stays after the protocol.
        QVERIFY(zipEntry(path, "word/document.xml").contains("<w:pgSz"));
    }

    // A control character that slipped into a cell would make the document unreadable.
    void documentAndPageHoldNoControlCharacters()
    {
        ProtocolTable table;
        fillOneRunner(table);
        table.setCell(0, Laeufer, u"Anna\x01\x0B"_s);
        const QString path = m_dir.filePath(u"control.docx"_s);
        QCOMPARE(WriteProtocolDocument(table, 1, u"Titel\x02"_s, m_template, path), DocumentWritten::Written);
        QXmlStreamReader xml(zipEntry(path, "word/document.xml"));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(readDocument(path).table[1][Laeufer], u"Anna  "_s);
        QVERIFY(html(table, 1, u"Titel\x02"_s).contains("<td>Anna  <td>"));
    }

    // Nothing is written where the file can't go, and an earlier file of that name stays whole.
    void failedWritesLeaveEarlierFiles()
    {
        ProtocolTable table;
        fillRace(table);
        const QString blocked = m_dir.filePath(u"a-file"_s);
        writeFile(blocked, "not a folder");
        const QString inside = blocked + u"/export"_s;
        QVERIFY(!WriteTableDump(table, inside + u".csv"_s));
        QVERIFY(!WriteProtocolHtml(ProtocolHtml(table, 2, QString()), inside + u".html"_s));
        QVERIFY(!WriteProtocolWorkbook(table, 2, inside + u".xlsx"_s));
        QCOMPARE(WriteProtocolDocument(table, 2, QString(), m_template, inside + u".docx"_s),
                 DocumentWritten::WriteFailed);
        QCOMPARE(readFile(blocked), "not a folder"_ba);

        QCOMPARE(WriteProtocolDocument(table, 2, QString(), m_dir.filePath(u"missing.docx"_s),
                                       m_dir.filePath(u"out.docx"_s)),
                 DocumentWritten::TemplateUnreadable);
        const QString junk = m_dir.filePath(u"junk.docx"_s);
        writeFile(junk, "PK\x03\x04 junk");
        QCOMPARE(WriteProtocolDocument(table, 2, QString(), junk, m_dir.filePath(u"out.docx"_s)),
                 DocumentWritten::TemplateUnreadable);
        QVERIFY(!QFile::exists(m_dir.filePath(u"out.docx"_s)));
    }

    // On a full disk no export says it was written, an earlier file of its name stays as it was and
    // nothing else is left on the disk. With room again the same exports are written.
    void fullDiskLeavesEarlierExports_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<qint64>("room");
        for (const QString& fileSystem : SmallDisk::fileSystems()) {
            QTest::addRow("%s, no room", qPrintable(fileSystem)) << fileSystem << qint64(0);
            QTest::addRow("%s, a few blocks", qPrintable(fileSystem)) << fileSystem << qint64(12288);
        }
    }
    void fullDiskLeavesEarlierExports()
    {
        QFETCH(QString, fileSystem);
        QFETCH(qint64, room);
        const SmallDisk disk(fileSystem);
        SKIP_WITHOUT_SMALL_DISK(disk);
        ProtocolTable table;
        fillMany(table, 2000);
        const QStringList names = {u"ergebnis.csv"_s, u"ergebnis.html"_s, u"ergebnis.xlsx"_s,
                                   u"ergebnis.docx"_s};
        const auto earlier = [](const QString& name) { return QByteArray("earlier " + name.toUtf8()); };
        for (const QString& name : names)
            writeFile(disk.filePath(name), earlier(name));
        const auto writeAll = [&] {
            return QList<bool>{WriteTableDump(table, disk.filePath(names[0])),
                               WriteProtocolHtml(ProtocolHtml(table, 2, u"Titel"_s), disk.filePath(names[1])),
                               WriteProtocolWorkbook(table, 2, disk.filePath(names[2])),
                               WriteProtocolDocument(table, 2, u"Titel"_s, m_template,
                                                     disk.filePath(names[3])) == DocumentWritten::Written};
        };
        QVERIFY(disk.fill(room));
        QCOMPARE(writeAll(), QList<bool>(4, false));
        for (const QString& name : names)
            QCOMPARE(readFile(disk.filePath(name)), earlier(name));
        QStringList left = disk.files();
        left.sort();
        QCOMPARE(left, (QStringList{names[0], names[3], names[1], names[2]}));

        QVERIFY(disk.empty());
        QCOMPARE(writeAll(), QList<bool>(4, true));
        QCOMPARE(readSheet(disk.filePath(names[2])).rows.size(), 2001);
        QCOMPARE(readDocument(disk.filePath(names[3])).table.size(), 2001);
    }

    // A character XML does not allow (U+FFFE, U+FFFF, half a surrogate pair) makes an office program
    // refuse the workbook or the document, or cut it there: it is left out of both and of the page,
    // in the names and the title line, and every row after it arrives.
    void charactersXmlForbidsAreLeftOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("U+FFFF") << u"Anna\uFFFF Größl"_s << u"Anna Größl"_s;
        QTest::newRow("U+FFFE") << u"\uFFFEAnna"_s << u"Anna"_s;
        QTest::newRow("lone high surrogate") << QString(u"Anna"_s + QChar(0xD83D)) << u"Anna"_s;
        QTest::newRow("lone low surrogate") << QString(QChar(0xDE00) + u"Anna"_s) << u"Anna"_s;
        QTest::newRow("beside a whole pair") << QString(u"A\uFFFF😀"_s + QChar(0xD800) + u"B"_s) << u"A😀B"_s;
    }
    void charactersXmlForbidsAreLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        ProtocolTable table;
        fillRace(table);
        table.setCell(0, Laeufer, name);
        const QString title = u"Cup "_s + name;
        const QString after = u"<script>alert(1)</script>"_s; // the name of the next row

        const QString workbook = m_dir.filePath(u"forbidden.xlsx"_s);
        QVERIFY(WriteProtocolWorkbook(table, 2, workbook));
        QVERIFY(parses(zipEntry(workbook, "xl/sharedStrings.xml")));
        const Sheet sheet = readSheet(workbook);
        QCOMPARE(sheet.rows.size(), 4);
        QCOMPARE(sheet.rows[1][Laeufer], written);
        QCOMPARE(sheet.rows[2][Laeufer], after);

        const QString document = m_dir.filePath(u"forbidden.docx"_s);
        QCOMPARE(WriteProtocolDocument(table, 2, title, m_template, document), DocumentWritten::Written);
        QVERIFY(parses(zipEntry(document, "word/document.xml")));
        const Document body = readDocument(document);
        QCOMPARE(body.paragraphsBefore.value(0), u"Cup "_s + written);
        QCOMPARE(body.table.size(), 5);
        QCOMPARE(body.table[1][Laeufer], written);
        QCOMPARE(body.table[2][Laeufer], after);

        const QByteArray page = html(table, 2, title);
        QVERIFY(page.contains(QByteArray("<td>" + EncodeWindows1252Markup(written) + "<td>")));
        QVERIFY(page.contains(QByteArray("<H1>Cup " + EncodeWindows1252Markup(written) + "</H1>")));
    }

    // The office libraries of a user's scripts open both files past such a character, every row there.
    void officeLibrariesReadPastAForbiddenCharacter()
    {
        const QString python = u"/usr/bin/python3"_s;
        if (QProcess::execute(python, {u"-c"_s, u"import openpyxl, docx"_s}) != 0)
            QSKIP("python3 with openpyxl and python-docx is missing (scripts/deps installs them)");
        ProtocolTable table;
        fillRace(table);
        table.setCell(0, Laeufer, u"Tom\uFFFF & Jerry"_s);
        table.setCell(1, Ort, u"Zell \uFFFE\"am\" See"_s);
        const QString workbook = m_dir.filePath(u"office.xlsx"_s);
        const QString document = m_dir.filePath(u"office.docx"_s);
        QVERIFY(WriteProtocolWorkbook(table, 2, workbook));
        QCOMPARE(WriteProtocolDocument(table, 2, u"Größl-Cup\uFFFF 2026"_s, m_template, document),
                 DocumentWritten::Written);
        QProcess reader;
        reader.start(python, {u"-c"_s, QString::fromUtf8(OfficeLibrariesRead), workbook, document});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());

        ProtocolTable expected;
        fillRace(expected);
        QStringList rows;
        for (const QStringList& row : ExportRows(expected, VisibleColumns(2)))
            rows.append(row.join(u'\t'));
        const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
        // The sheet holds no row for the empty last one; the document's table does.
        QCOMPARE(read, rows.mid(0, 4) + QStringList{u"Größl-Cup 2026"_s} + rows + QStringList{QString()});
    }

    void unusedNamesCountOn()
    {
        QTemporaryDir dir;
        QCOMPARE(UnusedFilePath(dir.path(), u"2026-03-01-Velmor-de"_s, u"docx"_s),
                 dir.filePath(u"2026-03-01-Velmor-de.docx"_s));
        writeFile(dir.filePath(u"2026-03-01-Velmor-de.docx"_s), "1");
        writeFile(dir.filePath(u"2026-03-01-Velmor-de-2.docx"_s), "2");
        QCOMPARE(UnusedFilePath(dir.path(), u"2026-03-01-Velmor-de"_s, u"docx"_s),
                 dir.filePath(u"2026-03-01-Velmor-de-3.docx"_s));
    }
};

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
