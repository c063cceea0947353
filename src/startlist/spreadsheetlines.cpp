/*
 * Joins lines whose quoted cell runs over a line break, and strips the quotes. unquoted passes
 * lines without any quote straight on and feeds the others to take, which hands over to takeQuoted
 * inside quotes. A Record lives across lines until its quote closes.
 */
#include "spreadsheetlines.h"

namespace {

// One runner's line being put together, possibly from several lines of the file.
struct Record
{
    QString text;
    bool inQuotes = false;
    bool atCellStart = true;
};

void takeQuoted(Record& record, QStringView line, qsizetype& i)
{
    const QChar c = line[i];
    if (c != u'"')
        record.text.append(c == u'\t' ? QChar(u' ') : c);
    else if (i + 1 < line.size() && line[i + 1] == u'"')
        record.text.append(line[++i]);
    else
        record.inQuotes = false;
}

void take(Record& record, QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (record.inQuotes) {
            takeQuoted(record, line, i);
            continue;
        }
        const QChar c = line[i];
        if (c == u'"' && record.atCellStart) {
            record.inQuotes = true;
            record.atCellStart = false;
            continue;
        }
        record.text.append(c);
        // A quote opens a cell only at the start of the line, after a TAB, or after blanks there;
        // anywhere else it stays a plain character.
        record.atCellStart = c == u'\t' || (c == u' ' && record.atCellStart);
    }
}

} // namespace

QStringList SpreadsheetLines::unquoted(const QStringList& lines)
{
    QStringList plain;
    plain.reserve(lines.size());
    Record record;
    for (const QString& line : lines) {
        if (!record.inQuotes && !line.contains(u'"')) {
            plain.append(line);
            continue;
        }
        if (record.inQuotes)
            record.text.append(u' '); // the line break inside a quoted cell
        take(record, line);
        if (!record.inQuotes) {
            plain.append(record.text);
            record = Record();
        }
    }
    if (record.inQuotes)
        plain.append(record.text);
    return plain;
}
