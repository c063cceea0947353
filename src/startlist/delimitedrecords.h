#pragma once

#include <QStringList>
#include <functional>

// Lines of delimited text (TAB, ";" or ",") cut into records of cells, with quoting as spreadsheets
// write it: a cell that begins with a double quote (after blanks) runs to the closing one, "" inside is
// one quote, a separator inside belongs to the cell (a TAB a blank, since a cell is one field of one
// line), a line break inside becomes a blank so the runner stays one record. A quote inside an unquoted
// cell is an ordinary character; a quoted cell left open runs to the end of the text.
class DelimitedRecords
{
public:
    // Called with the record's first line (counted from 1) and its cells; returns false to stop.
    using Take = std::function<bool(qsizetype line, const QStringList& cells)>;

    static void forEach(const QStringList& lines, QChar separator, const Take& take);
};
