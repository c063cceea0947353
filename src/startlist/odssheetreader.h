#pragma once

#include "sheetreading.h"

class QXmlStreamReader;
class SheetRowCollector;
class ZipArchive;

// The first table of an OpenDocument spreadsheet (.ods), streamed from its content.xml. Repeated cells
// and rows are expanded only where they hold something: a repeat of empty cells or rows moves on without
// taking memory, so the million empty rows a spreadsheet writes at the end cost nothing.
class OdsSheetReader
{
public:
    static SheetReading read(ZipArchive& archive);

private:
    static void readFirstTable(QXmlStreamReader& reader, SheetRowCollector& rows);
    static void readTable(QXmlStreamReader& reader, SheetRowCollector& rows);
    static void readRow(QXmlStreamReader& reader, SheetRowCollector& rows);
    static qint64 repeat(QXmlStreamReader& reader, QLatin1StringView attribute);
};
