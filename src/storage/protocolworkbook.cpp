#include "protocolworkbook.h"

#include "exportrows.h"
#include "protocol/celltext.h"
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// A sheet cell holds at most this many characters.
constexpr qsizetype MaxCellLength = 32767;
// Widths in characters of the sheet's standard font: never narrower than the default, never wider
// than the sheet allows.
constexpr double DefaultWidth = LXW_DEF_COL_WIDTH;
constexpr double MaxWidth = 255;

QByteArray sheetText(const QString& cell)
{
    const QString text = DropNonXmlCharacters(cell);
    if (text.size() <= MaxCellLength)
        return text.toUtf8();
    qsizetype kept = MaxCellLength;
    if (text[kept - 1].isHighSurrogate()) // never half a character
        --kept;
    return text.left(kept).toUtf8();
}

// The width that fits the longest text of each column, with a little room.
QList<double> fittedWidths(const QList<QStringList>& rows)
{
    QList<double> widths(rows.front().size(), DefaultWidth);
    for (const QStringList& cells : rows)
        for (qsizetype column = 0; column < cells.size(); ++column)
            widths[column] =
                std::max(widths[column], std::min(MaxWidth, 1.1 * double(cells[column].size()) + 2));
    return widths;
}

bool writeSheet(lxw_worksheet* sheet, const QList<QStringList>& rows)
{
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            const QString& cell = rows[row][column];
            if (cell.isEmpty()) // an empty cell stays empty
                continue;
            if (worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), sheetText(cell).constData(),
                                       nullptr) != LXW_NO_ERROR)
                return false;
        }
    }
    const QList<double> widths = fittedWidths(rows);
    for (qsizetype column = 0; column < widths.size(); ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column], nullptr);
    return true;
}

// Writes the workbook into the file at path; false when the library could not write it.
bool writeWorkbook(const QList<QStringList>& rows, const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    const bool filled = sheet && writeSheet(sheet, rows);
    // Closing writes the file and frees the workbook, also after a failed cell.
    return workbook_close(workbook) == LXW_NO_ERROR && filled;
}

// Whether the bytes are a whole archive: a file cut short has lost its directory at the end.
bool isWholeArchive(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    const bool whole = archive != nullptr;
    if (archive)
        zip_discard(archive); // and the source with it
    else
        zip_source_free(source);
    zip_error_fini(&error);
    return whole;
}

} // namespace

bool WriteProtocolWorkbook(const ProtocolTable& table, int runCount, const QString& path)
{
    // The library writes straight into the file it is given, an older one cut short when the disk is
    // full: it writes a temporary file beside the target instead, whose bytes then replace the target
    // whole.
    QTemporaryFile written(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!written.open())
        return false;
    if (!writeWorkbook(ExportRows(table, VisibleColumns(runCount)), written.fileName()))
        return false;
    const QByteArray bytes = written.readAll();
    return isWholeArchive(bytes) && WriteWholeFile(path, bytes);
}
