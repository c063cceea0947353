#include "protocolworkbook.h"

#include "exportrows.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <xlsxwriter.h>

namespace {

// A sheet cell holds at most this many characters.
constexpr qsizetype MaxCellLength = 32767;
// Widths in characters of the sheet's standard font: never narrower than the default, never wider
// than the sheet allows.
constexpr double DefaultWidth = LXW_DEF_COL_WIDTH;
constexpr double MaxWidth = 255;

QByteArray sheetText(const QString& cell)
{
    if (cell.size() <= MaxCellLength)
        return cell.toUtf8();
    qsizetype kept = MaxCellLength;
    if (cell[kept - 1].isHighSurrogate()) // never half a character
        --kept;
    return cell.left(kept).toUtf8();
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

} // namespace

bool WriteProtocolWorkbook(const ProtocolTable& table, int runCount, const QString& path)
{
    const QList<QStringList> rows = ExportRows(table, VisibleColumns(runCount));
    const QByteArray fileName = QFile::encodeName(path);
    const bool existed = QFile::exists(path);
    lxw_workbook* workbook = workbook_new(fileName.constData());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    const bool filled = sheet && writeSheet(sheet, rows);
    // Closing writes the file and frees the workbook, also after a failed cell.
    const bool written = workbook_close(workbook) == LXW_NO_ERROR && filled;
    if (!written && !existed)
        QFile::remove(path);
    return written;
}
