#pragma once

#include <QStringList>

// Lines as a spreadsheet saves them with the TAB as separator, made plain: a cell in double quotes
// loses them and "" inside it is one quote; a line break or TAB inside a quoted cell becomes a blank,
// since a cell is one line of one field, so the runner stays on one line. A quote inside an unquoted
// cell is an ordinary character. A quoted cell left open runs to the end of the file, as in the
// spreadsheet itself.
struct SpreadsheetLines
{
    static QStringList unquoted(const QStringList& lines);
};
