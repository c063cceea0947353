#pragma once

#include "protocol/protocoltable.h"

#include <QList>
#include <QStringList>

// The columns an export takes: those the grid shows (with one run the two run columns are hidden).
QList<int> VisibleColumns(int runCount);
// The table dump takes all nine.
QList<int> AllColumns();

// The protocol as the exports take it: the header row first, then every row in table order, each
// with the texts of the given columns; a control character in a cell becomes a blank, as everywhere a
// cell leaves the program.
QList<QStringList> ExportRows(const ProtocolTable& table, const QList<int>& columns);
