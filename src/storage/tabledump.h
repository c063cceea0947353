#pragma once

#include <QString>

class ProtocolTable;
class QIODevice;

// The table dump for a spreadsheet: Windows-1252, every row from the header on with all nine cells,
// separated by ";" (no quoting), CR LF after every line.
void WriteTableDump(const ProtocolTable& table, QIODevice& device);
// False when the file could not be written; an earlier file of that name is then left as it was.
bool WriteTableDump(const ProtocolTable& table, const QString& path);
