#pragma once

#include <QString>

class ProtocolTable;

// The results as a spreadsheet workbook (.xlsx): sheet row 1 the headers, then one sheet row per
// protocol row, the visible columns from column A on, every cell as text, each column as wide as its
// longest text. False when the file could not be written (also on a full disk); an earlier file of that
// name is then left as it was, and nothing else is left behind.
bool WriteProtocolWorkbook(const ProtocolTable& table, int runCount, const QString& path);
