#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ZipArchive;

// What a workbook's sheet needs from the rest of it: where its first worksheet is, its shared strings
// and which cell styles show a time.
struct XlsxWorkbook
{
    QString firstSheetPath;
    QStringList sharedStrings;
    QList<bool> timeStyles; // by the index a cell names in its "s" attribute

    // Nothing when the workbook names no worksheet or a member is broken or too large.
    static std::optional<XlsxWorkbook> read(ZipArchive& archive);
};
