/*
 * Builds a SheetReading row by row. beginRow resets the cursor, addCells and moveToColumn fill the
 * row, and endRow stores it. The first refuse sets the error, which later calls respect, and take
 * hands over the result.
 */
#include "sheetrowcollector.h"

#include "sheetlimits.h"

#include <limits>

void SheetRowCollector::refuse(const QString& message)
{
    if (!failed())
        m_reading.error = message;
}

void SheetRowCollector::beginRow(qint64 line)
{
    m_line = line;
    m_cells.clear();
    m_column = 0;
}

void SheetRowCollector::moveToColumn(qint64 column)
{
    m_column = std::max(m_column, column);
}

void SheetRowCollector::addCells(const SheetCell& cell, qint64 count)
{
    if (failed() || count <= 0)
        return;
    if (cell.isEmpty()) {
        m_column += count;
        return;
    }
    if (cell.text.size() > SheetLimits::MaxCellChars)
        return refuse(SheetLimits::cellTooLarge(m_line));
    if (m_column + count > SheetLimits::MaxCellsPerRow)
        return refuse(SheetLimits::rowTooWide(m_line));
    // resize fills the gap with empty cells: two empty cells followed by "x" give empty columns 0
    // and 1 and "x" at column 2.
    m_cells.resize(m_column);
    m_cells.insert(m_cells.size(), count, cell);
    m_column += count;
}

void SheetRowCollector::endRow(qint64 count)
{
    const QList<SheetCell> cells = std::exchange(m_cells, {});
    const qint64 line = m_line;
    m_column = 0;
    if (failed() || cells.isEmpty() || count <= 0)
        return;
    // The cells are taken and the cursor is reset before these checks, so a refused row leaves
    // nothing behind.
    if (m_reading.rows.size() + count > SheetLimits::MaxRows)
        return refuse(SheetLimits::tooManyRows());
    if (line + count - 1 > std::numeric_limits<int>::max())
        return refuse(SheetLimits::tooLarge());
    for (qint64 i = 0; i < count; ++i)
        m_reading.rows.append(SheetRow{static_cast<int>(line + i), cells});
}

SheetReading SheetRowCollector::take()
{
    SheetReading reading = std::exchange(m_reading, {});
    if (reading.failed())
        reading.rows.clear();
    return reading;
}
