#include "protocolfile.h"

#include "windows1252.h"

#include <QFile>
#include <QSaveFile>

using namespace ProtocolColumn;

namespace {

QByteArray lineOf(const QStringList& cells)
{
    QByteArray line;
    for (const QString& cell : cells) {
        line += cell.isEmpty() ? QByteArray(" ") : EncodeWindows1252(cell);
        line += '\t';
    }
    line += "\r\n";
    return line;
}

QStringList cellsOf(const ProtocolTable::Row& row)
{
    return QStringList(row.begin(), row.end());
}

// Fields of a line: a run of separators counts as one; only a separator at the very start
// gives an (empty) field of its own.
QStringList splitFields(const QString& line)
{
    const QChar separator = line.contains(u'\t') ? u'\t' : u';';
    QStringList fields;
    if (line.startsWith(separator))
        fields.append(QString());
    for (const QString& field : line.split(separator, Qt::SkipEmptyParts))
        fields.append(field);
    return fields;
}

// The file's header line: "Platz" in front, or the fixed run headings behind, whatever a start list
// has renamed in between.
bool isHeaderLine(const QStringList& fields)
{
    if (!fields.isEmpty() && fields.front() == u"Platz")
        return true;
    return fields.size() > Differenz && (fields[Lauf1] == u"Lauf" || fields[Lauf1] == u"Lauf1") &&
           fields[Lauf2] == u"Lauf2" && fields[Zeit] == u"Zeit" && fields[Differenz] == u"Differenz";
}

ProtocolTable::Row rowOf(const QStringList& fields)
{
    ProtocolTable::Row row;
    for (int column = 0; column < ProtocolColumn::Count && column < fields.size(); ++column)
        row[column] = fields[column].isEmpty() ? QStringLiteral(" ") : fields[column];
    return row;
}

QStringList linesOf(const QByteArray& bytes)
{
    QString text = DecodeWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the line end of the last line
    return lines;
}

} // namespace

void WriteProtocolText(const ProtocolTable& table, QIODevice& device)
{
    QStringList header;
    for (int column = 0; column < ProtocolColumn::Count; ++column)
        header.append(table.headerText(column));
    device.write(lineOf(header));
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!table.cell(row, Platz).isEmpty())
            device.write(lineOf(cellsOf(table.row(row))));
    }
}

bool SaveProtocolText(const ProtocolTable& table, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    WriteProtocolText(table, file);
    return file.commit();
}

QList<ProtocolTable::Row> ReadProtocolText(QIODevice& device)
{
    const QStringList lines = linesOf(device.readAll());
    QList<ProtocolTable::Row> rows;
    for (int index = 0; index < lines.size(); ++index) {
        const QStringList fields = lines[index].isEmpty() ? QStringList() : splitFields(lines[index]);
        if (index == 0 && isHeaderLine(fields))
            continue;
        rows.append(rowOf(fields));
    }
    return rows;
}

std::optional<QList<ProtocolTable::Row>> LoadProtocolText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadProtocolText(file);
}
