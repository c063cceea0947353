/*
 * Streams content.xml from the zip and hands each row and cell of the first table to a
 * SheetRowCollector, which applies the limits and keeps the result. readTable tracks the row
 * number in the file, and readRow passes each cell with its column repeat. Any refusal by the
 * collector ends both loops.
 */
#include "odssheetreader.h"

#include "odscell.h"
#include "sheetlimits.h"
#include "sheetrowcollector.h"
#include "ziparchive.h"
#include "zipmemberdevice.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <limits>

SheetReading OdsSheetReader::read(ZipArchive& archive)
{
    const auto device = archive.open(QStringLiteral("content.xml"), SheetLimits::MaxBytes);
    if (!device)
        return {{}, archive.tooLarge() ? SheetLimits::tooLarge() : SheetLimits::damaged()};
    QXmlStreamReader reader(device.get());
    SheetRowCollector rows;
    readFirstTable(reader, rows);
    // The size is tested first, so when both hold the organiser is told the sheet is too large
    // rather than damaged.
    if (device->tooLarge())
        rows.refuse(SheetLimits::tooLarge());
    else if (reader.hasError())
        rows.refuse(SheetLimits::damaged());
    return rows.take();
}

void OdsSheetReader::readFirstTable(QXmlStreamReader& reader, SheetRowCollector& rows)
{
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == u"table:table")
            return readTable(reader, rows);
    }
}

// The table's rows, also those inside header rows and row groups.
void OdsSheetReader::readTable(QXmlStreamReader& reader, SheetRowCollector& rows)
{
    qint64 line = 1;
    while (!reader.atEnd() && !rows.failed()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.qualifiedName() == u"table:table")
            return;
        if (token != QXmlStreamReader::StartElement || reader.qualifiedName() != u"table:table-row")
            continue;
        // A repeated row is read once and taken count times, and line moves past all of the
        // copies: 1000 repeated rows starting at row 3 put the next row at 1003.
        const qint64 count = repeat(reader, QLatin1StringView("table:number-rows-repeated"));
        rows.beginRow(line);
        readRow(reader, rows);
        rows.endRow(count);
        line += count;
    }
}

void OdsSheetReader::readRow(QXmlStreamReader& reader, SheetRowCollector& rows)
{
    while (!rows.failed() && reader.readNextStartElement()) {
        const QStringView name = reader.qualifiedName();
        // Covered cells still take their column, so the cells after them stay in place.
        if (name != u"table:table-cell" && name != u"table:covered-table-cell") {
            reader.skipCurrentElement();
            continue;
        }
        const qint64 count = repeat(reader, QLatin1StringView("table:number-columns-repeated"));
        rows.addCells(OdsCell::read(reader, SheetLimits::MaxCellChars), count);
    }
}

// At least once; at most far beyond any sheet, so that adding up repeats can never overflow.
qint64 OdsSheetReader::repeat(QXmlStreamReader& reader, QLatin1StringView attribute)
{
    // A missing or unreadable attribute gives 0, which the clamp turns into 1.
    const qint64 count = reader.attributes().value(attribute).toLongLong();
    return std::clamp<qint64>(count, 1, std::numeric_limits<int>::max());
}
