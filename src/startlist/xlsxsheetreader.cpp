/*
 * Reads the first worksheet of an xlsx archive. XlsxWorkbook supplies the worksheet's path, the
 * shared strings and the time styles. The sheet XML is then streamed from a ZipMemberDevice
 * through QXmlStreamReader into a SheetRowCollector: readSheet finds each row, readRow each cell
 * in it, and readCell the cell's value and kind. A failed collector stops both loops. After the
 * pass, the device's size limit and the reader's parse error are turned into refusals before the
 * rows are taken.
 */
#include "xlsxsheetreader.h"

#include "sheetlimits.h"
#include "sheetrowcollector.h"
#include "xlsxmembers.h"
#include "xlsxworkbook.h"
#include "ziparchive.h"
#include "zipmemberdevice.h"

#include <QXmlStreamReader>

namespace {

constexpr double SecondsPerDay = 86'400;

// A time value becomes seconds, for example 0.5 gives 43200. A value that doesn't parse, such as
// an empty <v>, stays a text.
SheetCell numberCell(const QString& value, bool time)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return SheetCell{SheetCell::Kind::Text, value, 0};
    if (time)
        return SheetCell{SheetCell::Kind::Time, value, number * SecondsPerDay};
    return SheetCell{SheetCell::Kind::Number, value, number};
}

} // namespace

SheetReading XlsxSheetReader::read(ZipArchive& archive)
{
    const auto workbook = XlsxWorkbook::read(archive);
    // The archive's tooLarge flag tells a size refusal apart from any other failure to read the
    // workbook's members.
    if (!workbook)
        return {{}, archive.tooLarge() ? SheetLimits::tooLarge() : SheetLimits::damaged()};
    const auto device = archive.open(workbook->firstSheetPath, SheetLimits::MaxBytes);
    if (!device)
        return {{}, archive.tooLarge() ? SheetLimits::tooLarge() : SheetLimits::damaged()};
    QXmlStreamReader reader(device.get());
    SheetRowCollector rows;
    readSheet(reader, *workbook, rows);
    // Size is checked first: a device past its limit stops giving data, so the reader may show an
    // error as well, and the refusal should name the size.
    if (device->tooLarge())
        rows.refuse(SheetLimits::tooLarge());
    else if (reader.hasError())
        rows.refuse(SheetLimits::damaged());
    return rows.take();
}

void XlsxSheetReader::readSheet(QXmlStreamReader& reader, const XlsxWorkbook& workbook,
                                SheetRowCollector& rows)
{
    qint64 line = 0;
    while (!reader.atEnd() && !rows.failed()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"row")
            continue;
        const qint64 numbered = reader.attributes().value(QLatin1StringView("r")).toLongLong();
        line = numbered > line ? numbered : line + 1;
        rows.beginRow(line);
        readRow(reader, workbook, rows);
        rows.endRow();
    }
}

void XlsxSheetReader::readRow(QXmlStreamReader& reader, const XlsxWorkbook& workbook, SheetRowCollector& rows)
{
    qint64 next = 0;
    // Returns false at </row>, which leaves the reader there for readSheet's loop.
    while (!rows.failed() && reader.readNextStartElement()) {
        if (reader.name() != u"c") {
            reader.skipCurrentElement();
            continue;
        }
        const qint64 referenced = column(reader.attributes().value(QLatin1StringView("r")));
        // A cell without a letter reference takes the column after the previous cell. For example,
        // cells "B7", none and "E7" go to columns 1, 2 and 4.
        next = referenced >= 0 ? referenced : next;
        rows.moveToColumn(next);
        rows.addCells(readCell(reader, workbook));
        ++next;
    }
}

SheetCell XlsxSheetReader::readCell(QXmlStreamReader& reader, const XlsxWorkbook& workbook)
{
    const QString type = reader.attributes().value(QLatin1StringView("t")).toString();
    // A missing s gives style 0. An index past the list gives false from value(), so the cell
    // becomes a plain number.
    const qsizetype style = reader.attributes().value(QLatin1StringView("s")).toInt();
    QString value;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"v")
            value = reader.readElementText();
        else if (reader.name() == u"is")
            value = XlsxMembers::richText(reader);
        else
            reader.skipCurrentElement();
    }
    if (type == u"s") {
        // A non-numeric value gives index 0, and an index outside the list gives an empty text.
        const qsizetype index = value.toLongLong();
        return SheetCell{SheetCell::Kind::Text, workbook.sharedStrings.value(index), 0};
    }
    // A cell with no t attribute, or with t="n", holds a number.
    if (type.isEmpty() || type == u"n")
        return numberCell(value, workbook.timeStyles.value(style, false));
    return SheetCell{SheetCell::Kind::Text, value, 0}; // inline, formula or error texts, truth values
}

qint64 XlsxSheetReader::column(QStringView reference)
{
    qint64 column = 0;
    qsizetype letters = 0;
    // Reads at most four leading letters as base-26 digits with A as 1: "C7" gives 3 - 1 = 2, and
    // "AA1" gives 27 - 1 = 26. A reference that starts with a digit gives -1.
    for (; letters < reference.size() && reference[letters].isLetter() && letters < 4; ++letters)
        column = column * 26 + (reference[letters].toUpper().unicode() - u'A' + 1);
    return letters == 0 ? -1 : column - 1;
}
