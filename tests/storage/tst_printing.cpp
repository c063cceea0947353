// The web page as it is printed: laid out, printed into a PDF file through QPrinter, read back with
// pdftotext.
#include "protocol/protocoltable.h"
#include "smalldisk.h"
#include "storage/exportrows.h"
#include "storage/pageprinter.h"
#include "storage/printedpage.h"
#include "storage/protocolhtml.h"
#include "storage/wholepdf.h"
#include "storage/windows1252.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString runnerName(int n)
{
    return u"Läuferin %1 & Co"_s.arg(n);
}

ProtocolTable::Row runner(int n)
{
    return {QString::number(n) + u'.',
            QString::number(100 + n),
            runnerName(n),
            u"Weißbach"_s,
            u"90,00"_s,
            u"45,10"_s,
            u"44,80"_s,
            u"1.29,90"_s,
            u"0,%1"_s.arg(n, 2, 10, QChar(u'0'))};
}

void fill(ProtocolTable& table, int runners)
{
    QList<ProtocolTable::Row> rows;
    for (int n = 1; n <= runners; ++n)
        rows.append(runner(n));
    table.setRows(rows);
}

// The pages of the text, each without the page break.
QStringList pagesOf(const QString& text)
{
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Prints the page into a PDF file and returns its text; setUp may choose pages first.
    QString printed(const QByteArray& page, const std::function<void(QPrinter&)>& setUp = {})
    {
        const QString pdf = m_dir.filePath(u"protokoll.pdf"_s);
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (setUp)
            setUp(printer);
        if (!PrintProtocolPage(page, printer))
            return QString();
        return pdfText(pdf);
    }

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(u"Quendrel"_s); }

    // More rows than one sheet holds: every runner is printed, over several pages.
    void everyRowIsPrinted()
    {
        ProtocolTable table;
        fill(table, 80);
        const QString text = printed(ProtocolHtml(table, 2, u"Größl-Cup <2026>"_s));
        QVERIFY(text.contains(u"Größl-Cup <2026>"_s));
        QVERIFY2(text.contains(u"Vorgabezeit"_s), qPrintable(text.left(1500)));
        for (int n = 1; n <= 80; ++n)
            QVERIFY2(text.contains(runnerName(n)), qPrintable(QString::number(n)));
        QVERIFY(text.count(u'\f') >= 2); // more than one page
    }

    // Names with letters the code page lacks reach the page as character references; the printout
    // shows the letters, not the references or their nearest letters.
    void lettersBeyondTheCodePageArePrinted()
    {
        ProtocolTable table;
        fill(table, 3);
        table.setCell(0, Laeufer, u"Łukasz Szőke"_s);
        table.setCell(1, Ort, u"Łódź"_s);
        table.setCell(2, Laeufer, u"Anna 😀 & Co"_s);
        const QByteArray page = ProtocolHtml(table, 2, u"Puchar Łodzi"_s);
        QVERIFY(page.contains("&#321;ukasz"));
        const PrintedPage read = PrintedPage::read(DecodeWindows1252(page));
        QCOMPARE(read.title, u"Puchar Łodzi"_s);
        QCOMPARE(read.rows.value(1).value(Laeufer), u"Łukasz Szőke"_s);
        QCOMPARE(read.rows.value(2).value(Ort), u"Łódź"_s);
        QCOMPARE(read.rows.value(3).value(Laeufer), u"Anna 😀 & Co"_s);
        const QString text = printed(page);
        QVERIFY2(text.contains(u"Łukasz Szőke"_s) && text.contains(u"Łódź"_s) &&
                     text.contains(u"Puchar Łodzi"_s),
                 qPrintable(text));
        QVERIFY(!text.contains(u"&#"_s));
    }

    // Many pages: each row whole on one line of one page, each page under the header row, the
    // title on the first page, the line under the table after the last row.
    void longProtocolKeepsRowsWholeUnderTheHeader_data()
    {
        QTest::addColumn<int>("runCount");
        QTest::addColumn<QString>("rowPattern");
        QTest::newRow("two runs") << 2
                                  << u"^\\s*%1\\.\\s+%2\\s+%3\\s+Weißbach\\s+90,00\\s+45,10\\s+44,80\\s+"
                                     u"1\\.29,90\\s+0,%4\\s*$"_s;
        QTest::newRow("one run")
            << 1 << u"^\\s*%1\\.\\s+%2\\s+%3\\s+Weißbach\\s+90,00\\s+1\\.29,90\\s+0,%4\\s*$"_s;
    }
    void longProtocolKeepsRowsWholeUnderTheHeader()
    {
        QFETCH(int, runCount);
        QFETCH(QString, rowPattern);
        constexpr int Runners = 250;
        ProtocolTable table;
        fill(table, Runners);
        const QStringList pages = pagesOf(printed(ProtocolHtml(table, runCount, u"Vereinsmeisterschaft"_s)));
        QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
        QVERIFY(pages.first().contains(u"Vereinsmeisterschaft"_s));
        QVERIFY(pages.last().contains(u"Zeitmessung mit Vorgabe"_s));
        const QRegularExpression header(runCount == 2
                                            ? u"Platz\\s+Nr\\.\\s+Läufer\\s+Ort\\s+Vorgabezeit\\s+Lauf1\\s+"
                                              u"Lauf2\\s+Zeit\\s+Differenz"_s
                                            : u"Platz\\s+Nr\\.\\s+Läufer\\s+Ort\\s+Vorgabezeit\\s+Zeit\\s+"
                                              u"Differenz"_s);
        for (const QString& page : pages)
            QVERIFY2(page.count(header) == 1, qPrintable(page.left(600)));
        for (int n = 1; n <= Runners; ++n) {
            const QRegularExpression row(rowPattern.arg(n)
                                             .arg(100 + n)
                                             .arg(QRegularExpression::escape(runnerName(n)))
                                             .arg(n, 2, 10, QChar(u'0')),
                                         QRegularExpression::MultilineOption);
            int pagesWithRow = 0;
            for (const QString& page : pages)
                pagesWithRow += page.count(row);
            QVERIFY2(pagesWithRow == 1, qPrintable(runnerName(n)));
        }
    }

    // Rows of several lines (names wider than their column) are never cut between two pages.
    void wrappedRowsStayOnOnePage()
    {
        constexpr int Runners = 120;
        const auto word = [](int runner, int n) { return u"R%1w%2"_s.arg(runner).arg(n); };
        ProtocolTable table;
        QList<ProtocolTable::Row> rows;
        for (int n = 1; n <= Runners; ++n) {
            rows.append(runner(n));
            QStringList name;
            for (int w = 0; w < 14; ++w)
                name.append(word(n, w));
            rows.last()[Laeufer] = name.join(u' ');
        }
        table.setRows(rows);
        const QStringList pages = pagesOf(printed(ProtocolHtml(table, 2, u"Vereinsmeisterschaft"_s)));
        QVERIFY(pages.size() >= 3);
        for (int n = 1; n <= Runners; ++n) {
            QSet<qsizetype> pagesOfRow;
            for (int w = 0; w < 14; ++w) {
                const QRegularExpression whole(u"\\b%1\\b"_s.arg(word(n, w)));
                for (qsizetype page = 0; page < pages.size(); ++page)
                    if (pages[page].contains(whole))
                        pagesOfRow.insert(page);
            }
            QVERIFY2(pagesOfRow.size() == 1, qPrintable(QString::number(n)));
        }
    }

    // The printout shows the page's texts as a browser does: markup read back, runs of blanks as one.
    void pageTextsAreReadAsShown_data()
    {
        QTest::addColumn<int>("runCount");
        QTest::newRow("two runs") << 2;
        QTest::newRow("one run") << 1;
    }
    void pageTextsAreReadAsShown()
    {
        QFETCH(int, runCount);
        ProtocolTable table;
        table.setRows({{u"1."_s, u"7"_s, u"<b>Anna</b>  \"Ski\"   & Söhne"_s, u"Lofer\tOst"_s, u"90,00"_s,
                        u"45,10"_s, u"44,80"_s, u"1.29,90"_s, u"-0,20"_s},
                       ProtocolTable::Row()});
        table.setHeaderText(Laeufer, u"Name <&>"_s);
        const PrintedPage page =
            PrintedPage::read(DecodeWindows1252(ProtocolHtml(table, runCount, u"  Cup &amp; <Preis>  "_s)));
        QCOMPARE(page.title, u"Cup &amp; <Preis>"_s);
        QCOMPARE(page.caption, u"Ergebnisse"_s);
        QList<QStringList> expected = ExportRows(table, VisibleColumns(runCount));
        expected[1][Laeufer] = u"<b>Anna</b> \"Ski\" & Söhne"_s;
        expected[1][Ort] = u"Lofer Ost"_s;
        QCOMPARE(page.rows, expected);
        QVERIFY2(page.footer.contains(u"Quendreltiming"_s), qPrintable(page.footer));
    }

    // The print takes what the page shows straight from the table: the same as the page read back,
    // whatever markup, blanks, references or characters beyond the code page the texts hold.
    void pageShownFromTheTableIsThePageRead_data()
    {
        QTest::addColumn<QString>("text"); // a name, a town, the heading of the names and the title line
        QTest::newRow("markup and references") << u"<b>Anna</b> \"Ski\" & S\u00f6hne &amp; &#228;"_s;
        QTest::newRow("blanks and controls") << u"  Lofer\tOst \r\n  M\u00fcller\x01 \f "_s;
        QTest::newRow("no-break space") << u"\u00a0nb\u00a0 sp\u00a0"_s;
        QTest::newRow("beyond the code page")
            << u"\u0416\u0443\u043a \u05e9\u05dc\u05d5\u05dd \U0001F600 \u20ac\u0152 e\u0301"_s;
        QTest::newRow("marks after escaped characters") << u"a<\u0338b &\u0301 \"\u0308 o\u0308"_s;
        QTest::newRow("forbidden in XML") << u"x\uFFFEy"_s + QChar(0xD800) + u"z"_s;
        QTest::newRow("empty") << QString();
    }
    void pageShownFromTheTableIsThePageRead()
    {
        QFETCH(QString, text);
        for (int runCount = 1; runCount <= 2; ++runCount) {
            ProtocolTable table;
            table.setRows({{u"1."_s, u"7"_s, text, text + u" 2"_s, u"90,00"_s, u"45,10"_s, u"44,80"_s,
                            u"1.29,90"_s, u"-0,20"_s},
                           ProtocolTable::Row()});
            table.setHeaderText(Laeufer, text);
            const PrintedPage read =
                PrintedPage::read(DecodeWindows1252(ProtocolHtml(table, runCount, text)));
            const PrintedPage shown = ProtocolHtmlShown(table, runCount, text);
            QCOMPARE(shown.title, read.title);
            QCOMPARE(shown.caption, read.caption);
            QCOMPARE(shown.rows, read.rows);
            QCOMPARE(shown.footer, read.footer);
        }
    }

    // Texts wider than their column wrap, and a row taller than a sheet goes on over the next, between
    // two lines of its text: nothing is lost, however long a name or the title line is.
    void overlongTextsLoseNothing()
    {
        QStringList words;
        for (int n = 0; n < 1200; ++n)
            words.append(u"Wort%1"_s.arg(n, 4, 10, QChar(u'0')));
        const QString unbroken(300, u'Ö');
        ProtocolTable table;
        QList<ProtocolTable::Row> rows{runner(1), runner(2), runner(3)};
        rows[1][Laeufer] = words.join(u' ');
        rows[2][Ort] = unbroken;
        table.setRows(rows);
        QStringList titleWords = words.mid(0, 300);
        titleWords.replaceInStrings(u"Wort"_s, u"Titel"_s);

        const QString text = printed(ProtocolHtml(table, 2, titleWords.join(u' ')));
        QVERIFY(text.count(u'\f') >= 2);
        for (const QString& word : words + titleWords)
            QVERIFY2(text.contains(word), qPrintable(word));
        QCOMPARE(text.count(u'Ö'), unbroken.size());
        QVERIFY(text.contains(runnerName(1)));
        QVERIFY(text.contains(u"Zeitmessung mit Vorgabe"_s));
    }

    // Every name is printed as the page shows it: the page's code page beyond Latin-1 (dashes, quotes,
    // the euro sign) takes the full text layout, a letter the code page lacks (a character reference on
    // the page) as typed.
    void namesArePrintedAsThePageShowsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Latin-1") << u"Zoë Ærøskøbing"_s << u"Zoë Ærøskøbing"_s;
        QTest::newRow("code page beyond Latin-1") << u"„Flink“ – Œuvre € 5"_s << u"„Flink“ – Œuvre € 5"_s;
        QTest::newRow("outside the code page") << u"Łukasz Дима"_s << u"Łukasz Дима"_s;
    }
    void namesArePrintedAsThePageShowsThem()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        ProtocolTable table;
        QList<ProtocolTable::Row> rows{runner(1), runner(2)};
        rows[1][Laeufer] = name;
        table.setRows(rows);
        const QString text = printed(ProtocolHtml(table, 2, name));
        QVERIFY2(text.count(shown) == 2, qPrintable(text.left(800))); // the title and the row
        QVERIFY(text.contains(runnerName(1)));
    }

    // Bytes that are no page of ours print what they show, without a table, and nothing breaks.
    void junkPagePrints_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text only") << QByteArray("Zeiten\r\n<td>ohne Tabelle");
        QTest::newRow("open tag") << QByteArray("<h1>Titel<table><tr><td>a<td");
        QTest::newRow("open comment") << QByteArray("<!-- <tr><td>x");
        QTest::newRow("references") << QByteArray("<h1>&#0;&#xFFFFFFFF;&#55296;&;&#;&amp</h1>");
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) % 256));
        QTest::newRow("binary") << binary;
    }
    void junkPagePrints()
    {
        QFETCH(QByteArray, page);
        const QString pdf = m_dir.filePath(u"junk.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(PrintProtocolPage(page, printer));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // The print dialog's page range: only those sheets come out.
    void pageRangePrintsOnlyThosePages()
    {
        ProtocolTable table;
        fill(table, 250);
        const QByteArray page = ProtocolHtml(table, 2, u"Vereinsmeisterschaft"_s);
        const QStringList all = pagesOf(printed(page));
        QVERIFY(all.size() >= 3);
        const QStringList second = pagesOf(printed(page, [](QPrinter& printer) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 2);
        }));
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.first(), all[1]);
    }

    // Printing into a file on a full disk is no print, and an earlier file of that name stays as it was;
    // with room again a new print goes through.
    void fullDiskIsNoPrint_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<qint64>("room");
        for (const QString& fileSystem : SmallDisk::fileSystems()) {
            QTest::addRow("%s, no room", qPrintable(fileSystem)) << fileSystem << qint64(0);
            QTest::addRow("%s, a few blocks", qPrintable(fileSystem)) << fileSystem << qint64(12288);
        }
    }
    void fullDiskIsNoPrint()
    {
        QFETCH(QString, fileSystem);
        QFETCH(qint64, room);
        const SmallDisk disk(fileSystem);
        SKIP_WITHOUT_SMALL_DISK(disk);
        ProtocolTable table;
        fill(table, 250);
        const QByteArray page = ProtocolHtml(table, 2, u"Vereinsmeisterschaft"_s);
        const QString pdf = disk.filePath(u"protokoll.pdf"_s);
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("an earlier printout") > 0);
        earlier.close();
        QVERIFY(disk.fill(room));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(!PrintProtocolPage(page, printer));
        QCOMPARE(readFile(pdf), "an earlier printout"_ba);
        QCOMPARE(disk.files(), QStringList{u"protokoll.pdf"_s});
        QCOMPARE(printer.outputFileName(), pdf);

        // A printer whose PDF engine once failed to write writes nothing more: a print takes a new one.
        QVERIFY(disk.empty());
        QPrinter next(QPrinter::HighResolution);
        next.setOutputFormat(QPrinter::PdfFormat);
        next.setOutputFileName(pdf);
        QVERIFY(PrintProtocolPage(page, next));
        QVERIFY(pdfText(pdf).contains(runnerName(250)));
    }

    // Only a whole printout takes the file's name: one cut short, or one that lost a piece on the way
    // and still ends as a PDF ends, is not whole.
    void onlyAWholePdfIsWhole_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("whole");
        QTest::newRow("as printed") << u"none"_s << true;
        QTest::newRow("empty") << u"empty"_s << false;
        QTest::newRow("cut before its end") << u"cut"_s << false;
        QTest::newRow("a piece lost in the middle") << u"hole"_s << false;
        QTest::newRow("only its end") << u"end only"_s << false;
    }
    void onlyAWholePdfIsWhole()
    {
        QFETCH(QString, damage);
        QFETCH(bool, whole);
        ProtocolTable table;
        fill(table, 80);
        QVERIFY(!printed(ProtocolHtml(table, 2, u"Vereinsmeisterschaft"_s)).isEmpty());
        QByteArray pdf = readFile(m_dir.filePath(u"protokoll.pdf"_s));
        if (damage == u"empty")
            pdf.clear();
        else if (damage == u"cut")
            pdf.chop(pdf.size() / 3);
        else if (damage == u"hole")
            pdf.remove(pdf.size() / 3, 4096);
        else if (damage == u"end only")
            pdf = pdf.right(64);
        QCOMPARE(IsWholePdf(pdf), whole);
    }

    void unwritableOutputIsNoPrint()
    {
        ProtocolTable table;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(u"missing-folder/protokoll.pdf"_s));
        QVERIFY(!PrintProtocolPage(ProtocolHtml(table, 2, QString()), printer));
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
