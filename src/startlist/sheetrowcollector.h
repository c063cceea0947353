#pragma once

#include "sheetreading.h"

// Gathers the rows of a sheet as a reader walks through it, within the limits of SheetLimits: empty
// cells are only counted until a filled one follows, so a row's trailing empty cells and empty rows
// never take memory. The first refusal stops the reading: every later call is ignored.
class SheetRowCollector
{
public:
    bool failed() const { return !m_reading.error.isEmpty(); }
    void refuse(const QString& message);

    // Begins a row with its line (text) or row number (workbook) in the file, counted from 1.
    void beginRow(qint64 line);
    // The next cell goes to this column (counted from 0); a column before the cursor is ignored.
    void moveToColumn(qint64 column);
    // count copies of the cell at the cursor, which moves on past them.
    void addCells(const SheetCell& cell, qint64 count = 1);
    // Ends the row; one that is not empty is taken count times, on the lines that follow one another.
    void endRow(qint64 count = 1);

    SheetReading take();

private:
    SheetReading m_reading;
    QList<SheetCell> m_cells;
    qint64 m_column = 0;
    qint64 m_line = 0;
};
