// Time of each export of a 10,000-row protocol, beside the time of writing the backup of the same rows.
#include "percentiles.h"
#include "protocol/raceprotocol.h"
#include "storage/pageprinter.h"
#include "storage/protocoldocument.h"
#include "storage/protocolfile.h"
#include "storage/protocolhtml.h"
#include "storage/protocolworkbook.h"
#include "storage/tabledump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

constexpr int Rows = 10000;

void fill(ProtocolTable& table)
{
    QList<ProtocolTable::Row> rows;
    for (int n = 1; n <= Rows; ++n)
        rows.append({QString::number(n) + u'.', QString::number(n),
                     QStringLiteral("Läuferin Größl %1").arg(n), QStringLiteral("Weißbach & Lofer"),
                     QStringLiteral("90,00"), QStringLiteral("45,10"), QStringLiteral("44,80"),
                     QStringLiteral("1.29,90"), QStringLiteral("%1,00").arg(n)});
    table.setRows(rows);
}

Percentiles measure(int repeats, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Percentiles::of(times);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QTemporaryDir dir;
    ProtocolTable table;
    fill(table);
    const QString templatePath = QStringLiteral(QUENDREL_TEMPLATE);
    const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QByteArray page = ProtocolHtml(table, 2, QStringLiteral("Vereinsmeisterschaft"));

    const Percentiles backup = measure(11, [&] { SaveProtocolText(table, file("backup.txt")); });
    struct Export
    {
        const char* name;
        int repeats;
        std::function<void()> work;
    };
    const std::vector<Export> exports = {
        {"table dump (.csv)", 11, [&] { WriteTableDump(table, file("dump.csv")); }},
        {"HTML page", 11,
         [&] {
             WriteProtocolHtml(ProtocolHtml(table, 2, QStringLiteral("Vereinsmeisterschaft")),
                               file("p.html"));
         }},
        {"workbook (.xlsx)", 5,
         [&] {
             QFile::remove(file("w.xlsx"));
             WriteProtocolWorkbook(table, 2, file("w.xlsx"));
         }},
        {"document (.docx)", 5,
         [&] { WriteProtocolDocument(table, 2, QStringLiteral("Titel"), templatePath, file("d.docx")); }},
        {"print to PDF", 5,
         [&] {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(file("p.pdf"));
             PrintProtocolPage(page, printer);
         }},
    };

    QTextStream out(stdout);
    out << "10,000 rows, two runs        median ms   max ms   median / backup\n";
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QStringLiteral("backup (protocol file)"), -28)
               .arg(backup.p50, 9, 'f', 1)
               .arg(backup.max, 8, 'f', 1);
    for (const Export& each : exports) {
        const Percentiles times = measure(each.repeats, each.work);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QString::fromLatin1(each.name), -28)
                   .arg(times.p50, 9, 'f', 1)
                   .arg(times.max, 8, 'f', 1)
                   .arg(times.p50 / backup.p50, 12, 'f', 1);
        out.flush();
    }
    return 0;
}
