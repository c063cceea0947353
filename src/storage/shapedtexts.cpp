#include "shapedtexts.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

// Below the combining marks every character is one glyph of its own, left to right.
constexpr char16_t FirstCombiningMark = 0x0300;

} // namespace

ShapedTexts::ShapedTexts(const QFont& font, QPaintDevice* device)
    : m_font(font, device)
    , m_device(device)
    , m_rawFont(QRawFont::fromFont(m_font))
    , m_ascent(m_rawFont.ascent())
{
}

int ShapedTexts::shape(const QString& text)
{
    const auto known = m_numbers.constFind(text);
    if (known != m_numbers.cend())
        return *known;
    Shaped shaped;
    if (!shapeSimply(text, shaped))
        shapeFully(text, shaped);
    m_texts.append(shaped);
    m_numbers.insert(text, int(m_texts.size() - 1));
    return int(m_texts.size() - 1);
}

// Latin text the font holds whole: its glyphs straight from the font's table, advanced with kerning.
bool ShapedTexts::shapeSimply(const QString& text, Shaped& shaped) const
{
    for (QChar c : text)
        if (c.unicode() >= FirstCombiningMark)
            return false;
    Glyphs glyphs{m_rawFont, m_rawFont.glyphIndexesForString(text), {}};
    if (glyphs.indexes.contains(0))
        return false;
    const QList<QPointF> advances =
        m_rawFont.advancesForGlyphIndexes(glyphs.indexes, QRawFont::KernedAdvances);
    glyphs.positions.reserve(advances.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        glyphs.positions.append(QPointF(x, m_ascent));
        x += advance.x();
    }
    shaped.width = x;
    if (!glyphs.indexes.isEmpty())
        shaped.runs.append(glyphs);
    return true;
}

// Any other text through the full text layout: other scripts, marks, right to left, fallback fonts.
void ShapedTexts::shapeFully(const QString& text, Shaped& shaped) const
{
    QTextLayout layout(text, m_font, m_device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    shaped.width = line.isValid() ? line.naturalTextWidth() : 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        shaped.runs.append({run.rawFont(), run.glyphIndexes(), run.positions()});
}

void ShapedTexts::place(int text, QPointF topLeft)
{
    for (const Glyphs& run : m_texts[text].runs) {
        auto placed = std::find_if(m_placed.begin(), m_placed.end(),
                                   [&](const Glyphs& each) { return each.font == run.font; });
        if (placed == m_placed.end())
            placed = m_placed.insert(m_placed.end(), Glyphs{run.font, {}, {}});
        placed->indexes.append(run.indexes);
        // Whole device pixels: exact enough on paper, and shorter in the printer's data.
        for (const QPointF& position : run.positions)
            placed->positions.append(
                QPointF(std::round(topLeft.x() + position.x()), std::round(topLeft.y() + position.y())));
    }
}

void ShapedTexts::drawPlaced(QPainter& painter)
{
    for (const Glyphs& placed : m_placed) {
        QGlyphRun run;
        run.setRawFont(placed.font);
        run.setGlyphIndexes(placed.indexes);
        run.setPositions(placed.positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    m_placed.clear();
}
