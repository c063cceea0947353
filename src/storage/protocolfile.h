#pragma once

#include "protocol/protocoltable.h"

#include <QList>
#include <optional>

class QIODevice;

// The protocol file: Windows-1252, a TAB after every cell, a blank for an empty cell, CR LF;
// the header line first; rows with an empty first cell are left out; a control character in a
// cell is written as a blank.
void WriteProtocolText(const ProtocolTable& table, QIODevice& device);
// Writes the file whole (WriteWholeFile): the old or the new file always survives, never a torn one.
// False when it could not be written; the old file is then left as it was.
bool SaveProtocolText(const ProtocolTable& table, const QString& path);

// Reading without a limit on the rows: the backup holds the race and is never cut.
constexpr qsizetype NoRowLimit = -1;

// The lines of a text file (protocol file or start list), each ended by CR LF, LF or a lone CR; a last
// line without an end counts too. The file is read as UTF-8 when it starts with a UTF-8 byte-order mark
// (which is dropped) or is valid UTF-8 holding bytes above 0x7F, as UTF-16 behind a byte-order mark of
// either order (as a spreadsheet saves "Unicode text"), else as Windows-1252. Nothing when it
// has more than maxLines lines: reading stops at the first one too many.
std::optional<QStringList> ReadTextLines(QIODevice& device, qsizetype maxLines = NoRowLimit);

// The data rows of a protocol file (TAB- or, without TABs, semicolon-separated), read as ReadTextLines
// does; the first line is skipped when it is a header line. Every other line is a row.
QList<ProtocolTable::Row> ReadProtocolText(QIODevice& device);
// Nothing when the file holds more than maxRows rows: reading stops at the first one too many.
std::optional<QList<ProtocolTable::Row>> ReadProtocolText(QIODevice& device, qsizetype maxRows);
// Nothing when the file can't be opened.
std::optional<QList<ProtocolTable::Row>> LoadProtocolText(const QString& path);
