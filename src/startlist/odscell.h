#pragma once

#include "sheetcell.h"

class QXmlStreamReader;

// One <table:table-cell> of an OpenDocument sheet, read to its end: numbers, percentages and currency
// as numbers, durations as times, everything else as the text of its paragraphs (several joined with a
// blank, spaces and tabs as blanks, notes left out). A text is cut one character beyond maxChars, so a
// cell's size is known without taking all of a huge one.
class OdsCell
{
public:
    static SheetCell read(QXmlStreamReader& reader, qsizetype maxChars);
    // Seconds of a duration like "PT00H00M45.5S" or "PT0H1M2.3S"; nothing when it is no duration.
    static std::optional<double> durationSeconds(const QString& duration);

private:
    static void appendParagraph(QXmlStreamReader& reader, QString& text, qsizetype maxChars);
};
