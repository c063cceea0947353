#include "protocolfile.h"

#include "protocol/celltext.h"
#include "wholefile.h"
#include "windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace {

constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF");
constexpr qint64 ChunkSize = 1 << 16;

QByteArray lineOf(const QStringList& cells)
{
    QByteArray line;
    for (const QString& cell : cells) {
        line += cell.isEmpty() ? QByteArray(" ") : EncodeWindows1252(BlankControlCharacters(cell));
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
    if (line.isEmpty())
        return {};
    const QChar separator = line.contains(u'\t') ? u'\t' : u';';
    QStringList fields;
    if (line.startsWith(separator))
        fields.append(QString());
    for (const QString& field : line.split(separator, Qt::SkipEmptyParts))
        fields.append(field);
    return fields;
}

// The file's header line holds one of the protocol's headings as a field of its own, whatever a start
// list has renamed and whatever another program put in quotes.
bool isHeaderLine(const QStringList& fields)
{
    static const QStringList headings = {QStringLiteral("Platz"),       QStringLiteral("Nr."),
                                         QStringLiteral("Läufer"),      QStringLiteral("Ort"),
                                         QStringLiteral("Vorgabezeit"), QStringLiteral("Lauf"),
                                         QStringLiteral("Lauf1"),       QStringLiteral("Lauf2"),
                                         QStringLiteral("Zeit"),        QStringLiteral("Differenz")};
    return std::any_of(fields.begin(), fields.end(),
                       [](QString field) { return headings.contains(field.remove(u'"').trimmed()); });
}

ProtocolTable::Row rowOf(const QStringList& fields)
{
    ProtocolTable::Row row;
    for (int column = 0; column < ProtocolColumn::Count && column < fields.size(); ++column)
        row[column] = fields[column].isEmpty() ? QStringLiteral(" ") : fields[column];
    return row;
}

// Hands every line of the device to take, as it is read: CR LF, LF or a lone CR ends a line, and a last
// line without an end counts too. Stops as soon as take returns false.
template <typename Take> void forEachLine(QIODevice& device, Take take)
{
    QByteArray line;
    bool afterCarriageReturn = false;
    for (QByteArray chunk = device.read(ChunkSize); !chunk.isEmpty(); chunk = device.read(ChunkSize)) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const char byte = chunk[i];
            if (byte != '\r' && byte != '\n')
                continue;
            const bool secondHalfOfCrLf = byte == '\n' && afterCarriageReturn && i == start && line.isEmpty();
            afterCarriageReturn = byte == '\r';
            line.append(chunk.constData() + start, i - start);
            start = i + 1;
            if (secondHalfOfCrLf)
                continue;
            if (!take(line))
                return;
            line.clear();
        }
        line.append(chunk.constData() + start, chunk.size() - start);
        if (start < chunk.size())
            afterCarriageReturn = false;
    }
    if (!line.isEmpty())
        take(line);
}

// The lines of a UTF-16 text behind its byte-order mark, ended as in forEachLine.
std::optional<QStringList> readUtf16Lines(QIODevice& device, QStringConverter::Encoding encoding,
                                          qsizetype maxLines)
{
    QStringDecoder decode(encoding);
    QStringList lines;
    QString line;
    bool afterCarriageReturn = false;
    for (QByteArray chunk = device.read(ChunkSize); !chunk.isEmpty(); chunk = device.read(ChunkSize)) {
        for (const QChar c : QString(decode(chunk))) {
            const bool secondHalfOfCrLf = c == u'\n' && afterCarriageReturn;
            afterCarriageReturn = c == u'\r';
            if (secondHalfOfCrLf)
                continue;
            if (c != u'\r' && c != u'\n') {
                line.append(c);
                continue;
            }
            if (maxLines != NoRowLimit && lines.size() >= maxLines)
                return std::nullopt;
            lines.append(std::exchange(line, QString()));
        }
    }
    if (!line.isEmpty() && maxLines != NoRowLimit && lines.size() >= maxLines)
        return std::nullopt;
    if (!line.isEmpty())
        lines.append(line);
    if (!lines.isEmpty() && lines.front().startsWith(QChar::ByteOrderMark))
        lines.front().remove(0, 1);
    return lines;
}

std::optional<QStringConverter::Encoding> utf16ByteOrderMark(QIODevice& device)
{
    const QByteArray start = device.peek(2);
    if (start == QByteArrayView("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (start == QByteArrayView("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

void WriteProtocolText(const ProtocolTable& table, QIODevice& device)
{
    QStringList header;
    for (int column = 0; column < ProtocolColumn::Count; ++column)
        header.append(table.headerText(column));
    device.write(lineOf(header));
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!table.cell(row, ProtocolColumn::Platz).isEmpty())
            device.write(lineOf(cellsOf(table.row(row))));
    }
}

bool SaveProtocolText(const ProtocolTable& table, const QString& path)
{
    return WriteWholeFile(path, [&](QIODevice& device) { WriteProtocolText(table, device); });
}

std::optional<QStringList> ReadTextLines(QIODevice& device, qsizetype maxLines)
{
    if (const auto utf16 = utf16ByteOrderMark(device))
        return readUtf16Lines(device, *utf16, maxLines);
    QList<QByteArray> lines;
    bool tooMany = false;
    bool validUtf8 = true;
    bool highBytes = false;
    forEachLine(device, [&](QByteArrayView bytes) {
        if (maxLines != NoRowLimit && lines.size() >= maxLines) {
            tooMany = true;
            return false;
        }
        // No byte of a UTF-8 sequence is a CR or LF, so the lines can be checked one by one.
        validUtf8 = validUtf8 && bytes.isValidUtf8();
        highBytes =
            highBytes || std::any_of(bytes.begin(), bytes.end(), [](char byte) { return byte & 0x80; });
        lines.append(bytes.toByteArray());
        return true;
    });
    if (tooMany)
        return std::nullopt;
    const bool byteOrderMark = !lines.isEmpty() && lines.front().startsWith(Utf8ByteOrderMark);
    if (byteOrderMark)
        lines.front().remove(0, Utf8ByteOrderMark.size());
    const bool utf8 = byteOrderMark || (validUtf8 && highBytes);
    QStringList texts;
    texts.reserve(lines.size());
    for (const QByteArray& line : std::as_const(lines))
        texts.append(utf8 ? QString::fromUtf8(line) : DecodeWindows1252(line));
    return texts;
}

QList<ProtocolTable::Row> ReadProtocolText(QIODevice& device)
{
    return *ReadProtocolText(device, NoRowLimit);
}

std::optional<QList<ProtocolTable::Row>> ReadProtocolText(QIODevice& device, qsizetype maxRows)
{
    // One line more than rows: the first may be the header line.
    const auto lines = ReadTextLines(device, maxRows == NoRowLimit ? NoRowLimit : maxRows + 1);
    if (!lines)
        return std::nullopt;
    QList<ProtocolTable::Row> rows;
    rows.reserve(lines->size());
    for (const QString& line : *lines) {
        const QStringList fields = splitFields(line);
        if (&line == &lines->front() && isHeaderLine(fields))
            continue;
        rows.append(rowOf(fields));
    }
    if (maxRows != NoRowLimit && rows.size() > maxRows)
        return std::nullopt;
    return rows;
}

std::optional<QList<ProtocolTable::Row>> LoadProtocolText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadProtocolText(file);
}
