#pragma once

#include "protocol/protocoltable.h"

#include <QList>
#include <optional>

class QIODevice;

// The protocol file: Windows-1252, a TAB after every cell, a blank for an empty cell, CR LF;
// the header line first; rows with an empty first cell are left out.
void WriteProtocolText(const ProtocolTable& table, QIODevice& device);
// Writes the whole file to a temporary file and renames it, so the old or the new file always survives.
bool SaveProtocolText(const ProtocolTable& table, const QString& path);

// The data rows of a protocol file (TAB- or, without TABs, semicolon-separated); the file's header line
// is skipped, every other line is a row.
QList<ProtocolTable::Row> ReadProtocolText(QIODevice& device);
// Nothing when the file can't be opened.
std::optional<QList<ProtocolTable::Row>> LoadProtocolText(const QString& path);
