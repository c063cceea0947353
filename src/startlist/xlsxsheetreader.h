#pragma once

#include "sheetreading.h"

class QXmlStreamReader;
class SheetRowCollector;
class ZipArchive;
struct XlsxWorkbook;

// The first worksheet of an .xlsx workbook, streamed from the archive: shared, inline and formula
// strings as texts, numbers as numbers, numbers in a time style as times (a day's fraction in seconds).
// Cells and rows take the places their references ("C7") give them.
class XlsxSheetReader
{
public:
    static SheetReading read(ZipArchive& archive);

private:
    static void readSheet(QXmlStreamReader& reader, const XlsxWorkbook& workbook, SheetRowCollector& rows);
    static void readRow(QXmlStreamReader& reader, const XlsxWorkbook& workbook, SheetRowCollector& rows);
    static SheetCell readCell(QXmlStreamReader& reader, const XlsxWorkbook& workbook);
    // The column a reference like "C7" names, counted from 0; -1 without one.
    static qint64 column(QStringView reference);
};
