/*
 * Cuts lines into records of cells: Record carries the cells so far and whether a quote is open,
 * takeLine feeds it one line, and forEach hands each finished record on, joining lines while a
 * quote stays open.
 */
#include "delimitedrecords.h"

namespace {

// A record being put together, possibly from several lines.
struct Record
{
    QStringList cells{QString()};
    bool inQuotes = false;
    bool atCellStart = true;
};

void takeQuoted(Record& record, QStringView line, qsizetype& i)
{
    const QChar c = line[i];
    // Inside quotes a TAB becomes a blank, a doubled quote becomes one and skips its twin, and a
    // lone quote closes the cell.
    if (c != u'"')
        record.cells.back().append(c == u'\t' ? QChar(u' ') : c);
    else if (i + 1 < line.size() && line[i + 1] == u'"')
        record.cells.back().append(line[++i]);
    else
        record.inQuotes = false;
}

void takeLine(Record& record, QStringView line, QChar separator)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (record.inQuotes) {
            takeQuoted(record, line, i);
            continue;
        }
        const QChar c = line[i];
        if (c == separator) {
            record.cells.append(QString());
            record.atCellStart = true;
        } else if (c == u'"' && record.atCellStart) {
            record.inQuotes = true;
            record.atCellStart = false;
        } else {
            record.cells.back().append(c);
            // Leading blanks keep the cell ready for a quote, so  "a;b" with blanks before it is
            // still quoted.
            record.atCellStart = record.atCellStart && c == u' ';
        }
    }
}

} // namespace

void DelimitedRecords::forEach(const QStringList& lines, QChar separator, const Take& take)
{
    Record record;
    qsizetype firstLine = 1;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (record.inQuotes)
            record.cells.back().append(u' '); // the line break inside a quoted cell
        else
            firstLine = index + 1;
        takeLine(record, lines[index], separator);
        if (record.inQuotes)
            continue;
        if (!take(firstLine, record.cells))
            return;
        record = Record();
    }
    if (record.inQuotes)
        take(firstLine, record.cells);
}
