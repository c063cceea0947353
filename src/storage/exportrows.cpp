/*
 * Picks the protocol columns an export takes and turns the table into rows of their cell texts,
 * header row first; VisibleColumns yields the column indices that ExportRows then reads, in index
 * order.
 */
#include "exportrows.h"

#include "protocol/celltext.h"

QList<int> VisibleColumns(int runCount)
{
    QList<int> columns;
    for (int column = 0; column < ProtocolColumn::Count; ++column) {
        const bool runColumn = column == ProtocolColumn::Lauf1 || column == ProtocolColumn::Lauf2;
        // With a run count of one or less, both run columns are dropped; any count above one keeps
        // every column.
        if (runCount > 1 || !runColumn)
            columns.append(column);
    }
    return columns;
}

QList<int> AllColumns()
{
    // A count of two keeps every index from 0 to Count - 1.
    return VisibleColumns(2);
}

QList<QStringList> ExportRows(const ProtocolTable& table, const QList<int>& columns)
{
    QList<QStringList> rows;
    // One slot for the header row plus one for each table row.
    rows.reserve(table.rowCount() + 1);
    QStringList header;
    for (int column : columns)
        header.append(BlankControlCharacters(table.headerText(column)));
    rows.append(header);
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int column : columns)
            cells.append(BlankControlCharacters(table.cell(row, column)));
        rows.append(cells);
    }
    return rows;
}
