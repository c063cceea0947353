// The web page as it is printed: laid out, printed into a PDF file through QPrinter, read back with
// pdftotext.
#include "protocol/protocoltable.h"
#include "storage/pageprinter.h"
#include "storage/protocolhtml.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(u"Quendrel"_s); }

    // More rows than one sheet holds: every runner is printed, over several pages.
    void everyRowIsPrinted()
    {
        ProtocolTable table;
        QList<ProtocolTable::Row> rows;
        for (int n = 1; n <= 80; ++n)
            rows.append({QString::number(n) + u'.', QString::number(100 + n), u"Läuferin %1 & Co"_s.arg(n),
                         u"Weißbach"_s, u"90,00"_s, u"45,10"_s, u"44,80"_s, u"1.29,90"_s,
                         u"0,%1"_s.arg(n, 2, 10, QChar(u'0'))});
        table.setRows(rows);
        const QString pdf = m_dir.filePath(u"protokoll.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(PrintProtocolPage(ProtocolHtml(table, 2, u"Größl-Cup <2026>"_s), printer));

        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"Größl-Cup <2026>"_s));
        QVERIFY2(text.contains(u"Vorgabezeit"_s), qPrintable(text.left(1500)));
        for (int n = 1; n <= 80; ++n)
            QVERIFY2(text.contains(u"Läuferin %1 & Co"_s.arg(n)), qPrintable(QString::number(n)));
        QVERIFY(text.count(u'\f') >= 2); // more than one page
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
