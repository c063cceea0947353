// Writes the workbook and the document of a small race into a folder, with the rows an office program
// must read back from them (expected.tsv, UTF-8), for the check with a real office program. A name and
// the title line hold characters XML does not allow, which the files leave out.
#include "protocol/celltext.h"
#include "storage/exportrows.h"
#include "storage/protocoldocument.h"
#include "storage/protocolworkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        qWarning("usage: write_exports FOLDER TEMPLATE");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    ProtocolTable table;
    table.setRows({
        {QStringLiteral("1."), QStringLiteral("7"), QString::fromUtf16(u"Tom \uFFFF& Jerry"),
         QStringLiteral("Weißbach"), QStringLiteral("90,00"), QStringLiteral("45,10"),
         QStringLiteral("44,80"), QStringLiteral("1.29,90"), QStringLiteral("0,10")},
        {QStringLiteral("2."), QStringLiteral("12"), QStringLiteral("<script>alert(1)</script>"),
         QStringLiteral("Zell \"am\" See"), QStringLiteral("90,00"), QStringLiteral("50,00"),
         QStringLiteral("45,00"), QStringLiteral("1.35,00"), QStringLiteral("5,00")},
        {QStringLiteral("-"), QStringLiteral("3"), QStringLiteral("Jörg Müller"), QStringLiteral("Ötztal"),
         QStringLiteral("60,00"), QStringLiteral("AUS"), QStringLiteral("AUS"), QStringLiteral("AUS"),
         QStringLiteral("AUS")},
    });
    const int runCount = 2;
    const QString title = QString::fromUtf16(u"Größl-Cup\uFFFE <2026> & \"Finale\"");
    const bool written =
        WriteProtocolWorkbook(table, runCount, folder.filePath(QStringLiteral("race.xlsx"))) &&
        WriteProtocolDocument(table, runCount, title, QString::fromLocal8Bit(argv[2]),
                              folder.filePath(QStringLiteral("race.docx"))) == DocumentWritten::Written;
    QFile expected(folder.filePath(QStringLiteral("expected.tsv")));
    if (!written || !expected.open(QIODevice::WriteOnly))
        return 1;
    expected.write(DropNonXmlCharacters(title).toUtf8() + '\n');
    for (const QStringList& row : ExportRows(table, VisibleColumns(runCount)))
        expected.write(DropNonXmlCharacters(row.join(u'\t')).toUtf8() + '\n');
    return 0;
}
