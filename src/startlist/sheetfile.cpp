/*
 * Opens the file and picks a reader from its first bytes. Zip data goes to readArchive, which
 * chooses the workbook or OpenDocument reader by the members the zip holds. Anything else goes to
 * the text reader.
 */
#include "sheetfile.h"

#include "odssheetreader.h"
#include "sheetlimits.h"
#include "textsheetreader.h"
#include "xlsxsheetreader.h"
#include "ziparchive.h"

#include <QFile>

namespace {

// A zip file starts with a local member's header, or, when it is empty, with the end of its directory.
bool startsAsZip(QIODevice& device)
{
    // peek leaves the bytes in the device, so the text reader still reads the file from its start.
    const QByteArray start = device.peek(4);
    return start == QByteArrayView("PK\x03\x04") || start == QByteArrayView("PK\x05\x06");
}

} // namespace

SheetReading SheetFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, SheetLimits::cannotOpen()};
    if (startsAsZip(file))
        return readArchive(path);
    return TextSheetReader::read(file);
}

SheetReading SheetFile::readArchive(const QString& path)
{
    ZipArchive archive(path);
    if (archive.contains(QStringLiteral("xl/workbook.xml")))
        return XlsxSheetReader::read(archive);
    if (isOpenDocumentSheet(archive))
        return OdsSheetReader::read(archive);
    return {{}, SheetLimits::notAStartList()};
}

bool SheetFile::isOpenDocumentSheet(ZipArchive& archive)
{
    static const QByteArray type = QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet");
    // The two bytes beyond the type leave room for a line break after it, which trimmed then
    // removes.
    const auto mimetype = archive.read(QStringLiteral("mimetype"), type.size() + 2);
    return mimetype && mimetype->trimmed() == type && archive.contains(QStringLiteral("content.xml"));
}
