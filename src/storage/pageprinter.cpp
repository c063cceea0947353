#include "pageprinter.h"

#include "windows1252.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

constexpr int ScreenResolution = 96;

// The page's heading widths add up to more than 100 % (with two runs 160 %). A browser then sizes the
// columns by their texts; the text layout would take the shares as they stand, squeeze the last columns
// and break their headings inside words. Without them it, too, sizes the columns by their texts.
QString withoutHeadingWidths(QString html)
{
    static const QRegularExpression headingWidth(QStringLiteral("<th width=\\d+%"));
    return html.replace(headingWidth, QStringLiteral("<th"));
}

} // namespace

bool PrintProtocolPage(const QByteArray& page, QPrinter& printer)
{
    QTextDocument document;
    document.setHtml(withoutHeadingWidths(DecodeWindows1252(page)));
    // Laid out on pages of a screen's resolution, so the page's pixel sizes come out as in a browser,
    // then scaled to the printer's.
    document.setPageSize(printer.pageLayout().paintRectPixels(ScreenResolution).size());
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}
