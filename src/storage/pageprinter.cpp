#include "pageprinter.h"

#include "printedpage.h"
#include "shapedtexts.h"
#include "wholepdf.h"
#include "windows1252.h"

#include <QFontMetricsF>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

// The page's sizes, in its own pixels (96 to the inch).
constexpr qreal PagePixelsPerInch = 96;
constexpr qreal CellPadding = 4;
constexpr qreal TitleRule = 4; // the heading's double rule
constexpr qreal TitleRuleGap = 2;
constexpr qreal BlockGap = 10; // between heading, table and footer
constexpr qreal CaptionGap = 4;

// The page's colours: its text and its table's border.
const QColor TextColour(0x2B, 0x4B, 0xA2);
const QColor GridColour(0x80, 0x80, 0x80);

// A font of the page (Arial, bold in headings) with its measures on the printer.
struct TextStyle
{
    TextStyle(qreal points, bool bold, QPaintDevice* device)
        : font(fontOf(points, bold))
        , metrics(font, device)
    {
    }

    static QFont fontOf(qreal points, bool bold)
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    QFont font;
    QFontMetricsF metrics;
};

void layOutLines(QTextLayout& layout, qreal width, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
}

// The lines a text takes in a box of the given width: one where it fits, else broken between words,
// or inside a word wider than the box.
int lineCount(const TextStyle& style, const QString& text, qreal textWidth, qreal boxWidth,
              QPaintDevice* device)
{
    if (textWidth <= boxWidth)
        return 1;
    QTextLayout layout(text, style.font, device);
    layOutLines(layout, boxWidth, Qt::AlignLeft);
    return std::max(1, layout.lineCount());
}

// A piece of the printout that goes on one page whole where it can: the heading, the caption, a table
// row, the footer. Only a piece taller than a page is cut, and then between two lines of its text.
struct Band
{
    enum Kind
    {
        Title,
        Caption,
        TableRow,
        Footer
    };
    Kind kind;
    int row = 0; // of a table row
    int lines = 1;
    qreal lineHeight = 0;
    qreal spaceAbove = 0;
    qreal spaceBelow = 0;

    qreal height(int lineCount) const { return spaceAbove + lineCount * lineHeight + spaceBelow; }
};

// What of a band one page holds.
struct Slice
{
    int band;
    int firstLine;
    int lines;
};

using Page = QList<Slice>;

// The results page laid out on the printer's pages: columns as wide as their texts, page breaks
// between rows, the header row again on top of every further page of the table.
class ProtocolPrintout
{
public:
    ProtocolPrintout(PrintedPage content, QPrinter& printer)
        : m_content(std::move(content))
        , m_device(&printer)
        , m_pixel(printer.resolution() / PagePixelsPerInch)
        , m_pageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size())
        , m_title(14, true, &printer)
        , m_caption(8, true, &printer)
        , m_heading(10.5, true, &printer)
        , m_cell(10.5, false, &printer)
        , m_headingGlyphs(m_heading.font, &printer)
        , m_cellGlyphs(m_cell.font, &printer)
    {
        measureCells();
        fitColumns();
        addBands();
        paginate();
    }

    qsizetype pageCount() const { return m_pages.size(); }

    void paintPage(QPainter& painter, qsizetype index)
    {
        painter.setPen(TextColour);
        qreal y = 0;
        QList<qreal> rowEdges; // the tops of the page's table rows and the bottom of the last
        for (const Slice& slice : m_pages[index]) {
            const Band& band = m_bands[slice.band];
            const qreal height = band.height(slice.lines);
            if (band.kind == Band::TableRow) {
                paintRow(painter, band.row, y, slice);
                rowEdges.append(y);
            } else
                paintText(painter, band, y, slice);
            y += height;
            if (band.kind == Band::TableRow)
                rowEdges.append(y);
        }
        m_headingGlyphs.drawPlaced(painter);
        m_cellGlyphs.drawPlaced(painter);
        painter.setPen(QPen(GridColour, m_pixel));
        painter.drawLines(grid(rowEdges));
    }

private:
    qreal px(qreal pagePixels) const { return pagePixels * m_pixel; }
    qsizetype columnCount() const { return m_columnWidths.size(); }
    const TextStyle& rowStyle(int row) const { return row == 0 ? m_heading : m_cell; }
    ShapedTexts& rowGlyphs(int row) { return row == 0 ? m_headingGlyphs : m_cellGlyphs; }
    const ShapedTexts& rowGlyphs(int row) const { return row == 0 ? m_headingGlyphs : m_cellGlyphs; }

    QString cell(int row, qsizetype column) const
    {
        const QStringList& cells = m_content.rows[row];
        return column < cells.size() ? cells[column] : QString();
    }

    qsizetype cellIndex(int row, qsizetype column) const { return row * columnCount() + column; }
    int& cellText(int row, qsizetype column) { return m_cellTexts[cellIndex(row, column)]; }
    int cellText(int row, qsizetype column) const { return m_cellTexts[cellIndex(row, column)]; }
    qreal textWidth(int row, qsizetype column) const { return rowGlyphs(row).width(cellText(row, column)); }
    qreal innerWidth(qsizetype column) const
    {
        return std::max(px(1), m_columnWidths[column] - px(2 * CellPadding));
    }

    void measureCells()
    {
        qsizetype columns = 0;
        for (const QStringList& cells : m_content.rows)
            columns = std::max(columns, cells.size());
        m_columnWidths.fill(0, columns);
        m_cellTexts.resize(m_content.rows.size() * columns);
        for (int row = 0; row < m_content.rows.size(); ++row)
            for (qsizetype column = 0; column < columns; ++column) {
                cellText(row, column) = rowGlyphs(row).shape(cell(row, column));
                m_columnWidths[column] =
                    std::max(m_columnWidths[column], textWidth(row, column) + px(2 * CellPadding));
            }
    }

    // Each column as wide as its widest text; where together they are wider than the page, the widest
    // share what the others leave equally. Room to spare is shared out in proportion.
    void fitColumns()
    {
        const qreal available = m_pageSize.width();
        const qreal total = std::accumulate(m_columnWidths.begin(), m_columnWidths.end(), 0.0);
        if (total <= 0)
            return;
        if (total <= available) {
            for (qreal& width : m_columnWidths)
                width *= available / total;
            return;
        }
        QList<qreal> ascending = m_columnWidths;
        std::sort(ascending.begin(), ascending.end());
        qreal left = available;
        qreal cap = 0;
        for (qsizetype i = 0; i < ascending.size(); ++i) {
            cap = left / qreal(ascending.size() - i);
            if (ascending[i] > cap)
                break;
            left -= ascending[i];
        }
        for (qreal& width : m_columnWidths)
            width = std::min(width, cap);
    }

    // The lines of a cell: one where its text fits, else its text broken in the column, laid out here
    // once for both the page breaks and the drawing.
    int cellLines(int row, qsizetype column)
    {
        if (textWidth(row, column) <= innerWidth(column))
            return 1;
        auto layout = std::make_shared<QTextLayout>(cell(row, column), rowStyle(row).font, m_device);
        layOutLines(*layout, innerWidth(column), row == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
        m_wrapped.insert(cellIndex(row, column), layout);
        return std::max(1, layout->lineCount());
    }

    void addBands()
    {
        const qreal width = m_pageSize.width();
        Band title{Band::Title};
        title.lines = lineCount(m_title, m_content.title, m_title.metrics.horizontalAdvance(m_content.title),
                                width, m_device);
        title.lineHeight = m_title.metrics.height();
        title.spaceBelow = px(TitleRuleGap + TitleRule + BlockGap);
        m_bands.append(title);
        if (!m_content.caption.isEmpty())
            m_bands.append(textBand(Band::Caption, m_caption, m_content.caption, 0, px(CaptionGap)));
        m_headerBand = m_content.rows.isEmpty() ? -1 : int(m_bands.size());
        for (int row = 0; row < m_content.rows.size(); ++row) {
            Band band{Band::TableRow, row};
            for (qsizetype column = 0; column < columnCount(); ++column)
                band.lines = std::max(band.lines, cellLines(row, column));
            band.lineHeight = rowStyle(row).metrics.height();
            band.spaceAbove = band.spaceBelow = px(CellPadding);
            m_bands.append(band);
        }
        if (!m_content.footer.isEmpty())
            m_bands.append(textBand(Band::Footer, m_cell, m_content.footer, px(BlockGap), 0));
    }

    Band textBand(Band::Kind kind, const TextStyle& style, const QString& text, qreal above,
                  qreal below) const
    {
        Band band{kind};
        band.lines =
            lineCount(style, text, style.metrics.horizontalAdvance(text), m_pageSize.width(), m_device);
        band.lineHeight = style.metrics.height();
        band.spaceAbove = above;
        band.spaceBelow = below;
        return band;
    }

    void paginate()
    {
        m_pages.append(Page());
        qreal used = 0;
        qsizetype headerOnTop = 0; // slices of the repeated header row on the current page
        const qreal pageHeight = m_pageSize.height();
        for (int index = 0; index < m_bands.size(); ++index) {
            const Band& band = m_bands[index];
            int line = 0;
            while (line < band.lines) {
                if (m_pages.last().isEmpty()) {
                    used = repeatHeader(band);
                    headerOnTop = m_pages.last().size();
                }
                const int fitting = int((pageHeight - used - band.height(0)) / band.lineHeight);
                const bool pageHoldsMore = m_pages.last().size() > headerOnTop;
                const bool wholeOnNextPage =
                    line == 0 && band.height(band.lines) <= pageHeight - headerHeightAbove(band);
                if (pageHoldsMore && (fitting < 1 || (fitting < band.lines && wholeOnNextPage))) {
                    m_pages.append(Page()); // the band goes on the next page, whole where it can
                    continue;
                }
                const int placed = std::clamp(fitting, 1, band.lines - line);
                m_pages.last().append({index, line, placed});
                used += band.height(placed);
                line += placed;
                if (line < band.lines)
                    m_pages.append(Page());
            }
        }
    }

    // The header row goes again on top of a further page that goes on with the table, unless it is so
    // tall that it would leave little room for the rows.
    qreal headerHeightAbove(const Band& next) const
    {
        if (m_headerBand < 0 || next.kind != Band::TableRow || next.row == 0)
            return 0;
        const Band& header = m_bands[m_headerBand];
        const qreal height = header.height(header.lines);
        return height <= m_pageSize.height() / 4 ? height : 0;
    }

    // Starts a further page with the header row where it belongs there; returns the height it takes.
    qreal repeatHeader(const Band& next)
    {
        const qreal height = m_pages.size() == 1 ? 0 : headerHeightAbove(next);
        if (height > 0)
            m_pages.last().append({m_headerBand, 0, m_bands[m_headerBand].lines});
        return height;
    }

    // Draws lines [first, first + count) of a text in the painter's font, the first at the top of box.
    void drawLines(QPainter& painter, const TextStyle& style, const QString& text, qreal width, QRectF box,
                   Qt::Alignment alignment, int first, int count) const
    {
        if (width <= box.width()) { // one line: drawn straight away, the common case
            const qreal x = alignment & Qt::AlignRight     ? box.right() - width
                            : alignment & Qt::AlignHCenter ? box.center().x() - width / 2
                                                           : box.left();
            painter.drawText(QPointF(x, box.top() + style.metrics.ascent()), text);
            return;
        }
        QTextLayout layout(text, style.font, m_device);
        layOutLines(layout, box.width(), alignment);
        drawLaidOut(painter, layout, style, box, first, count);
    }

    static void drawLaidOut(QPainter& painter, const QTextLayout& layout, const TextStyle& style, QRectF box,
                            int first, int count)
    {
        const int end = std::min(first + count, layout.lineCount());
        for (int i = first; i < end; ++i) {
            const QTextLine line = layout.lineAt(i);
            line.draw(&painter,
                      QPointF(box.left(), box.top() + (i - first) * style.metrics.height() - line.y()));
        }
    }

    // The table's lines on a page whose rows have the given edges: one line between two rows, and the
    // column lines through all of them. Whole device pixels, as the glyphs.
    QList<QLineF> grid(QList<qreal> rowEdges) const
    {
        QList<QLineF> lines;
        if (rowEdges.isEmpty())
            return lines;
        rowEdges.erase(std::unique(rowEdges.begin(), rowEdges.end()), rowEdges.end());
        const qreal right = std::round(m_pageSize.width());
        for (qreal edge : rowEdges)
            lines.append(QLineF(0, std::round(edge), right, std::round(edge)));
        const qreal top = std::round(rowEdges.first());
        const qreal bottom = std::round(rowEdges.last());
        qreal x = 0;
        lines.append(QLineF(0, top, 0, bottom));
        for (qreal width : m_columnWidths) {
            x += width;
            lines.append(QLineF(std::round(x), top, std::round(x), bottom));
        }
        return lines;
    }

    void paintRow(QPainter& painter, int row, qreal top, const Slice& slice)
    {
        const Band& band = m_bands[slice.band];
        qreal x = 0;
        if (painter.font() != rowStyle(row).font)
            painter.setFont(rowStyle(row).font);
        for (qsizetype column = 0; column < columnCount(); ++column) {
            const QRectF box(x + px(CellPadding), top + band.spaceAbove, innerWidth(column), 0);
            const qreal width = textWidth(row, column);
            if (width <= box.width()) // one line, the common case: the glyphs go out with the page's
                rowGlyphs(row).place(
                    cellText(row, column),
                    QPointF(row == 0 ? box.center().x() - width / 2 : box.left(), box.top()));
            else
                drawLaidOut(painter, *m_wrapped.value(cellIndex(row, column)), rowStyle(row), box,
                            slice.firstLine, slice.lines);
            x += m_columnWidths[column];
        }
    }

    void paintText(QPainter& painter, const Band& band, qreal top, const Slice& slice) const
    {
        const qreal width = m_pageSize.width();
        const QRectF box(0, top + band.spaceAbove, width, 0);
        painter.setFont(band.kind == Band::Title     ? m_title.font
                        : band.kind == Band::Caption ? m_caption.font
                                                     : m_cell.font);
        switch (band.kind) {
        case Band::Title: {
            drawLines(painter, m_title, m_content.title, m_title.metrics.horizontalAdvance(m_content.title),
                      box, Qt::AlignHCenter, slice.firstLine, slice.lines);
            if (slice.firstLine + slice.lines < band.lines)
                return;
            const qreal rule = top + band.height(slice.lines) - px(BlockGap + TitleRule);
            painter.save();
            painter.setPen(QPen(TextColour, px(1)));
            painter.drawLine(QLineF(0, rule, width, rule));
            painter.drawLine(QLineF(0, rule + px(TitleRule - 1), width, rule + px(TitleRule - 1)));
            painter.restore();
            return;
        }
        case Band::Caption:
            drawLines(painter, m_caption, m_content.caption,
                      m_caption.metrics.horizontalAdvance(m_content.caption), box, Qt::AlignLeft,
                      slice.firstLine, slice.lines);
            return;
        case Band::Footer:
            drawLines(painter, m_cell, m_content.footer, m_cell.metrics.horizontalAdvance(m_content.footer),
                      box, Qt::AlignRight, slice.firstLine, slice.lines);
            return;
        case Band::TableRow:
            return;
        }
    }

    const PrintedPage m_content;
    QPaintDevice* m_device;
    const qreal m_pixel;
    const QSizeF m_pageSize;
    const TextStyle m_title;
    const TextStyle m_caption;
    const TextStyle m_heading;
    const TextStyle m_cell;
    ShapedTexts m_headingGlyphs;
    ShapedTexts m_cellGlyphs;
    QList<int> m_cellTexts; // every cell's number in its glyph store, row by row
    QHash<qsizetype, std::shared_ptr<QTextLayout>> m_wrapped; // the laid out cells wider than their column
    QList<qreal> m_columnWidths;
    QList<Band> m_bands;
    int m_headerBand = -1;
    QList<Page> m_pages;
};

// The pages the print dialog asked for, in the order it asked for; all of them when it named none.
QList<int> pagesToPrint(const QPrinter& printer, qsizetype pageCount)
{
    const QPageRanges ranges =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    QList<int> pages;
    for (int page = 1; page <= pageCount; ++page)
        if (ranges.isEmpty() || ranges.contains(page))
            pages.append(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

bool printPages(const PrintedPage& content, QPrinter& printer)
{
    ProtocolPrintout printout(content, printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    for (int number : pagesToPrint(printer, printout.pageCount())) {
        if (!first && !printer.newPage())
            break;
        first = false;
        printout.paintPage(painter, number - 1);
    }
    painter.end();
    return printer.printerState() != QPrinter::Error;
}

} // namespace

bool PrintProtocolPage(const QByteArray& page, QPrinter& printer)
{
    return PrintProtocolPage(PrintedPage::read(DecodeWindows1252(page)), printer);
}

bool PrintProtocolPage(const PrintedPage& content, QPrinter& printer)
{
    if (printer.outputFileName().isEmpty())
        return printPages(content, printer);
    return PrintWholePdf(printer, [&] { return printPages(content, printer); });
}
