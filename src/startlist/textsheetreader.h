#pragma once

#include "sheetreading.h"

class QIODevice;

// A sheet saved as text: Windows-1252, UTF-8 or UTF-16 as ReadTextLines decodes it, cells separated as
// SeparatorGuess finds, quoted as DelimitedRecords reads them. Every cell is a text; a line's number is
// the one of its first line in the file.
class TextSheetReader
{
public:
    static SheetReading read(QIODevice& device);

private:
    static bool holdsNul(const QStringList& lines);
};
