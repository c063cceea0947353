#pragma once

#include "sheetreading.h"

class ZipArchive;

// An entrant sheet as an organiser saved it, read into rows of cells. The kind is found from the
// content, not the name: a zip holding xl/workbook.xml is an .xlsx workbook, one holding content.xml
// with the OpenDocument spreadsheet type an .ods; any other zip, and binary data, is no start list;
// everything else is read as text (TAB, ";" or "," separated, or one cell per line).
class SheetFile
{
public:
    static SheetReading read(const QString& path);

private:
    static SheetReading readArchive(const QString& path);
    static bool isOpenDocumentSheet(ZipArchive& archive);
};
