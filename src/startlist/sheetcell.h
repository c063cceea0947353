#pragma once

#include <QList>
#include <QString>
#include <algorithm>

// One cell of an entrant sheet as the file holds it: a text, a number, or a time (a spreadsheet's time
// or duration cell, in seconds).
struct SheetCell
{
    enum class Kind
    {
        Text,
        Number,
        Time
    };

    Kind kind = Kind::Text;
    QString text;     // the text; for a number or a time, the value as the file stores it
    double value = 0; // a number, or a time in seconds

    // Blanks and control characters (an old editor's end-of-file mark) make no cell.
    bool isEmpty() const
    {
        return kind == Kind::Text && std::all_of(text.begin(), text.end(), [](QChar c) {
                   return c.isSpace() || c.category() == QChar::Other_Control;
               });
    }
};

// A row that is not empty, with its line (text files) or row number (workbooks) in the file, counted
// from 1; its cells from the first column, empty ones kept in their place, empty ones at its end dropped.
struct SheetRow
{
    int line = 0;
    QList<SheetCell> cells;
};
