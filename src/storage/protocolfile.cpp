#include "protocolfile.h"

#include "charmask.h"
#include "protocol/celltext.h"
#include "protocol/sharedtext.h"
#include "wholefile.h"
#include "windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

namespace {

constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF");
// A line's fields, as views into it; a protocol line has nine or ten.
using Fields = QVarLengthArray<QStringView, 16>;
constexpr qint64 ChunkSize = 1 << 16;

// Printable Latin-1 is the same byte in the code page and needs no blanking.
bool isPlainByte(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
}

void appendCell(QByteArray& line, const QString& cell)
{
    if (cell.isEmpty())
        line += ' ';
    else
        line += EncodeWindows1252(BlankControlCharacters(cell));
}

// Copies a line whose cells are all plain bytes, as nearly every line is, in one pass: the backup
// writes every line on every change. False, bytes as they were, when a cell is not.
template <typename Cells> bool appendPlainLine(QByteArray& bytes, const Cells& cells)
{
    qsizetype length = 2;
    for (const QString& cell : cells)
        length += std::max<qsizetype>(cell.size(), 1) + 1;
    const qsizetype used = bytes.size();
    bytes.resize(used + length);
    char* out = bytes.data() + used;
    for (const QString& cell : cells) {
        if (cell.isEmpty())
            *out++ = ' ';
        for (const QChar c : cell) {
            if (!isPlainByte(c)) {
                bytes.truncate(used);
                return false;
            }
            *out++ = static_cast<char>(c.unicode());
        }
        *out++ = '\t';
    }
    *out++ = '\r';
    *out = '\n';
    return true;
}

template <typename Cells> void appendLine(QByteArray& bytes, const Cells& cells)
{
    if (appendPlainLine(bytes, cells))
        return;
    for (const QString& cell : cells) {
        appendCell(bytes, cell);
        bytes += '\t';
    }
    bytes += "\r\n";
}

// Fields of a line: a run of separators counts as one; only a separator at the very start
// gives an (empty) field of its own. Views into the line, into a list kept from line to line.
void splitFields(QStringView line, Fields& fields)
{
    fields.clear();
    if (line.isEmpty())
        return;
    const char16_t separator = line.contains(u'\t') ? u'\t' : u';';
    if (line.front() == separator)
        fields.append(QStringView());
    qsizetype fieldStart = 0; // after the last separator
    for (qsizetype block = 0; block < line.size(); block += 8) {
        for (std::uint32_t separators = CharMask8(line, block, separator); separators != 0;
             separators = WithoutFirstMarked(separators)) {
            const qsizetype at = block + FirstMarked(separators);
            if (at > fieldStart)
                fields.append(line.sliced(fieldStart, at - fieldStart));
            fieldStart = at + 1;
        }
    }
    if (fieldStart < line.size())
        fields.append(line.sliced(fieldStart));
}

// The file's header line holds one of the protocol's headings as a field of its own, whatever a start
// list has renamed and whatever another program put in quotes.
bool isHeaderLine(const Fields& fields)
{
    static const QStringList headings = {QStringLiteral("Platz"),       QStringLiteral("Nr."),
                                         QStringLiteral("Läufer"),      QStringLiteral("Ort"),
                                         QStringLiteral("Vorgabezeit"), QStringLiteral("Lauf"),
                                         QStringLiteral("Lauf1"),       QStringLiteral("Lauf2"),
                                         QStringLiteral("Zeit"),        QStringLiteral("Differenz")};
    return std::any_of(fields.begin(), fields.end(), [](QStringView field) {
        return headings.contains(field.toString().remove(u'"').trimmed());
    });
}

// The row's cells share the text they were read from: reading a row copies nothing and allocates
// nothing. An empty field is a blank.
void readRow(const Fields& fields, SharedText& text, ProtocolTable::Row& row)
{
    static const QString Blank = QStringLiteral(" ");
    const auto cells = std::min(row.size(), std::size_t(fields.size()));
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const QStringView field = fields[qsizetype(cell)];
        if (field.isEmpty())
            row[cell] = Blank;
        else
            row[cell] = text.take(field);
    }
}

// Calls take for every line of a text: CR LF, LF or a lone CR ends a line, and a last line without
// an end counts too.
template <typename Take> void forEachLine(QStringView text, Take take)
{
    qsizetype start = 0;
    for (qsizetype block = 0; block < text.size(); block += 8) {
        for (std::uint32_t ends = CharMask8(text, block, u'\r') | CharMask8(text, block, u'\n'); ends != 0;
             ends = WithoutFirstMarked(ends)) {
            const qsizetype end = block + FirstMarked(ends);
            if (end < start) // the LF of a CR LF
                continue;
            take(text.sliced(start, end - start));
            const bool crLf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
            start = end + (crLf ? 2 : 1);
        }
    }
    if (start < text.size())
        take(text.sliced(start));
}

// forEachLine and splitFields in one pass over a text: its line ends and TABs are found together, and
// take gets each line's fields. A line without a TAB is split on its own (semicolons, or one field).
template <typename Take> void forEachSplitLine(QStringView text, Fields& fields, Take take)
{
    qsizetype lineStart = 0;
    qsizetype fieldStart = 0; // after the line's last TAB
    bool tabbed = false;
    const auto endLine = [&](qsizetype end) {
        const QStringView line = text.sliced(lineStart, end - lineStart);
        if (!tabbed)
            splitFields(line, fields);
        else if (fieldStart < end)
            fields.append(text.sliced(fieldStart, end - fieldStart));
        take(fields);
        fields.clear();
        tabbed = false;
    };
    fields.clear();
    for (qsizetype block = 0; block < text.size(); block += 8) {
        for (std::uint32_t marks = CharMask8(text, block, u'\t') | CharMask8(text, block, u'\r') |
                                   CharMask8(text, block, u'\n');
             marks != 0; marks = WithoutFirstMarked(marks)) {
            const qsizetype at = block + FirstMarked(marks);
            if (at < lineStart) // the LF of a CR LF
                continue;
            if (text[at] == u'\t') {
                if (!std::exchange(tabbed, true)) {
                    fieldStart = lineStart;
                    if (at == lineStart)
                        fields.append(QStringView());
                }
                if (at > fieldStart)
                    fields.append(text.sliced(fieldStart, at - fieldStart));
                fieldStart = at + 1;
                continue;
            }
            // Before take: the line's end may be overwritten by a reader sharing the text (SharedText).
            const bool crLf = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
            endLine(at);
            lineStart = at + (crLf ? 2 : 1);
        }
    }
    if (lineStart < text.size())
        endLine(text.size());
}

// The device's bytes to its end, lines counted as forEachLine ends them; nothing when they are more
// than maxLines: reading stops at the first chunk holding one too many.
std::optional<QByteArray> readBytes(QIODevice& device, qsizetype maxLines)
{
    if (maxLines == NoRowLimit)
        return device.readAll();
    QByteArray bytes;
    qsizetype lines = 0;
    char previous = 0;
    for (QByteArray chunk = device.read(ChunkSize); !chunk.isEmpty(); chunk = device.read(ChunkSize)) {
        for (const char byte : std::as_const(chunk)) {
            lines += byte == '\r' || (byte == '\n' && previous != '\r');
            previous = byte;
        }
        if (lines > maxLines)
            return std::nullopt;
        bytes += chunk;
    }
    const bool lastLineUnended = !bytes.isEmpty() && previous != '\r' && previous != '\n';
    if (lines + lastLineUnended > maxLines)
        return std::nullopt;
    return bytes;
}

// An 8-bit file's text: UTF-8 behind its byte-order mark or when valid with bytes above 0x7F, else
// Windows-1252.
QString decodeBytes(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8ByteOrderMark))
        return QString::fromUtf8(bytes.sliced(Utf8ByteOrderMark.size()));
    const bool highBytes = std::any_of(bytes.begin(), bytes.end(), [](char byte) { return byte & 0x80; });
    return highBytes && bytes.isValidUtf8() ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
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

QByteArray protocolTextBytes(const ProtocolTable& table)
{
    QStringList header;
    for (int column = 0; column < ProtocolColumn::Count; ++column)
        header.append(table.headerText(column));
    QByteArray bytes;
    bytes.reserve(table.rowCount() * 64);
    appendLine(bytes, header);
    for (const ProtocolTable::Row& row : table.rows()) {
        if (!row[ProtocolColumn::Platz].isEmpty())
            appendLine(bytes, row);
    }
    return bytes;
}

} // namespace

void WriteProtocolText(const ProtocolTable& table, QIODevice& device)
{
    device.write(protocolTextBytes(table));
}

bool SaveProtocolText(const ProtocolTable& table, const QString& path)
{
    return WriteWholeFile(path, protocolTextBytes(table));
}

std::optional<QStringList> ReadTextLines(QIODevice& device, qsizetype maxLines)
{
    if (const auto utf16 = utf16ByteOrderMark(device))
        return readUtf16Lines(device, *utf16, maxLines);
    const auto bytes = readBytes(device, maxLines);
    if (!bytes)
        return std::nullopt;
    QStringList texts;
    forEachLine(decodeBytes(*bytes), [&](QStringView line) { texts.append(line.toString()); });
    return texts;
}

QList<ProtocolTable::Row> ReadProtocolText(QIODevice& device)
{
    return *ReadProtocolText(device, NoRowLimit);
}

std::optional<QList<ProtocolTable::Row>> ReadProtocolText(QIODevice& device, qsizetype maxRows)
{
    // One line more than rows: the first may be the header line.
    const qsizetype maxLines = maxRows == NoRowLimit ? NoRowLimit : maxRows + 1;
    QList<ProtocolTable::Row> rows;
    Fields fields;
    bool first = true;
    const auto take = [&](const Fields& lineFields, SharedText& text) {
        if (std::exchange(first, false) && isHeaderLine(lineFields))
            return;
        readRow(lineFields, text, rows.emplaceBack());
    };
    if (const auto utf16 = utf16ByteOrderMark(device)) {
        auto lines = readUtf16Lines(device, *utf16, maxLines);
        if (!lines)
            return std::nullopt;
        rows.reserve(lines->size());
        for (QString& line : *lines) {
            SharedText text(std::move(line));
            splitFields(text.text(), fields);
            take(fields, text);
        }
    } else {
        const auto bytes = readBytes(device, maxLines);
        if (!bytes)
            return std::nullopt;
        rows.reserve(std::count(bytes->cbegin(), bytes->cend(), '\n') + 1);
        SharedText text(decodeBytes(*bytes));
        forEachSplitLine(text.text(), fields, [&](const Fields& lineFields) { take(lineFields, text); });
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
