#include "textsheetreader.h"

#include "delimitedrecords.h"
#include "separatorguess.h"
#include "sheetlimits.h"
#include "sheetrowcollector.h"
#include "storage/protocolfile.h"

#include <QIODevice>
#include <algorithm>

SheetReading TextSheetReader::read(QIODevice& device)
{
    if (device.size() > SheetLimits::MaxBytes)
        return {{}, SheetLimits::tooLarge()};
    // Blank lines are left out of the rows; twice the rows leaves room for a blank after each.
    const auto lines = ReadTextLines(device, 2 * SheetLimits::MaxRows);
    if (!lines)
        return {{}, SheetLimits::tooManyRows()};
    if (holdsNul(*lines))
        return {{}, SheetLimits::notAStartList()};
    SheetRowCollector collector;
    DelimitedRecords::forEach(*lines, SeparatorGuess::of(*lines),
                              [&](qsizetype line, const QStringList& cells) {
                                  collector.beginRow(line);
                                  for (const QString& cell : cells)
                                      collector.addCells(SheetCell{SheetCell::Kind::Text, cell, 0});
                                  collector.endRow();
                                  return !collector.failed();
                              });
    return collector.take();
}

// Text has no NUL character; a picture, a program or other binary data has.
bool TextSheetReader::holdsNul(const QStringList& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.contains(QChar()); });
}
