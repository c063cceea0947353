#pragma once

#include "startlist.h"

class QIODevice;

// A start list file as read: TAB-separated lines of start number, name, club and handicap as a
// spreadsheet saves them (quoted cells made plain), blank lines left out wherever they stand. The first
// line that is not blank is a header line when a field holds "Nr.", "Läufer:" or "Name" and neither its
// first field reads as a start number nor its fourth as a handicap; a saved protocol file (first field
// the place heading) always starts with one, drops its place column and is read by position, since it
// writes an empty cell as a blank.
struct StartListFile
{
    enum class Outcome
    {
        Read,
        NoFirstLine,  // empty file, or nothing but blank lines
        TooManyLines, // more than MaxLines lines
    };
    static constexpr qsizetype MaxLines = 100000;

    Outcome outcome = Outcome::Read;
    StartList list;
    // The header line's first four fields: new header texts for protocol columns 1 to 4; an empty one
    // leaves its header as it is. Empty without a header line.
    QStringList headings;

    static StartListFile read(QIODevice& device, const QString& placeHeading);
};
