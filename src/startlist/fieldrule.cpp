/*
 * Cuts a start list line into a fixed count of fields in two ways: fields skips TABs and blanks
 * before each field, cells counts every TAB; both pad with empty strings.
 */
#include "fieldrule.h"

namespace {

bool isSkipped(QChar c)
{
    return c == u'\t' || c == u' ';
}

} // namespace

QStringList FieldRule::fields(QStringView line, int count)
{
    QStringList fields;
    qsizetype position = 0;
    while (fields.size() < count) {
        while (position < line.size() && isSkipped(line[position]))
            ++position;
        const qsizetype end = line.indexOf(u'\t', position);
        const qsizetype stop = end < 0 ? line.size() : end;
        fields.append(line.sliced(position, stop - position).toString());
        // position stays on the TAB, which the next round skips; past the line's end every further
        // field is empty.
        position = stop;
    }
    return fields;
}

QStringList FieldRule::cells(QStringView line, int count)
{
    QStringList cells;
    qsizetype position = 0;
    while (cells.size() < count) {
        const qsizetype end = position > line.size() ? -1 : line.indexOf(u'\t', position);
        const qsizetype stop = end < 0 ? line.size() : end;
        // Past the end the cell is empty: "a" and a TAB with count 3 give "a", "", "".
        QStringView cell = position < line.size() ? line.sliced(position, stop - position) : QStringView();
        while (!cell.isEmpty() && cell.front() == u' ')
            cell = cell.sliced(1);
        cells.append(cell.toString());
        position = stop + 1;
    }
    return cells;
}
