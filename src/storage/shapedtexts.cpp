/*
 * Caches the shaping of texts for fast repeated drawing. shape gives each distinct text a number,
 * place queues that text's glyphs at a position, and drawPlaced paints every queued glyph, one
 * glyph run per raw font, then empties the queue. A text whose characters all lie below the
 * combining marks and which the main font covers is shaped by table lookup with kerned advances,
 * into the shared arrays m_simpleIndexes and m_simpleOffsets. Any other text goes through
 * QTextLayout and keeps its own runs.
 */
#include "shapedtexts.h"

#include <QPainter>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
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
    // Each distinct text is shaped once; its number indexes m_texts, which only grows, so a number
    // stays valid.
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
bool ShapedTexts::shapeSimply(const QString& text, Shaped& shaped)
{
    for (QChar c : text)
        if (c.unicode() >= FirstCombiningMark)
            return false;
    // first marks where this text's slice starts in the shared arrays; m_simpleOffsets grows in
    // step, so both share the same indexes.
    const qsizetype first = m_simpleIndexes.size();
    int count = int(text.size());
    m_simpleIndexes.resize(first + count);
    // Glyph index 0 is the font's missing glyph, so any zero sends the whole text to the full
    // layout and the slice just added is dropped again.
    if (!m_rawFont.glyphIndexesForChars(text.constData(), count, m_simpleIndexes.data() + first, &count) ||
        std::find(m_simpleIndexes.begin() + first, m_simpleIndexes.end(), 0u) != m_simpleIndexes.end()) {
        m_simpleIndexes.resize(first);
        return false;
    }
    QVarLengthArray<QPointF, 64> advances(count);
    m_rawFont.advancesForGlyphIndexes(m_simpleIndexes.constData() + first, advances.data(), count,
                                      QRawFont::KernedAdvances);
    // The offsets are running sums of the advances: advances 7, 6, 7 give offsets 0, 7, 13 and
    // width 20.
    qreal x = 0;
    for (const QPointF& advance : advances) {
        m_simpleOffsets.append(x);
        x += advance.x();
    }
    shaped.first = first;
    shaped.count = count;
    shaped.width = x;
    return true;
}

// Any other text through the full text layout: other scripts, marks, right to left, fallback fonts.
void ShapedTexts::shapeFully(const QString& text, Shaped& shaped) const
{
    QTextLayout layout(text, m_font, m_device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // A line that is not valid gives width 0.
    shaped.width = line.isValid() ? line.naturalTextWidth() : 0;
    // Each run keeps its own raw font, so glyphs from a fallback font are drawn with that font;
    // these positions already include the baseline, while the simple offsets need m_ascent added
    // when placed.
    for (const QGlyphRun& run : layout.glyphRuns())
        shaped.runs.append({run.rawFont(), run.glyphIndexes(), run.positions()});
}

ShapedTexts::Glyphs& ShapedTexts::placedRun(const QRawFont& font)
{
    // A linear search, as there is one placed run per raw font used since the last drawPlaced.
    for (Glyphs& placed : m_placed)
        if (placed.font == font)
            return placed;
    m_placed.append(Glyphs{font, {}, {}});
    return m_placed.last();
}

// Whole device pixels: exact enough on paper, and shorter in the printer's data.
void ShapedTexts::place(int text, QPointF topLeft)
{
    const Shaped& shaped = m_texts[text];
    if (shaped.count > 0) {
        Glyphs& placed = placedRun(m_rawFont);
        placed.indexes.append(m_simpleIndexes.sliced(shaped.first, shaped.count));
        // Simple glyphs stand on the baseline, m_ascent below the top: a top of 100.3 and an
        // ascent of 11.6 give y 112.
        const qreal y = std::round(topLeft.y() + m_ascent);
        for (qsizetype i = shaped.first; i < shaped.first + shaped.count; ++i)
            placed.positions.append(QPointF(std::round(topLeft.x() + m_simpleOffsets[i]), y));
    }
    for (const Glyphs& run : shaped.runs) {
        Glyphs& placed = placedRun(run.font);
        placed.indexes.append(run.indexes);
        for (const QPointF& position : run.positions)
            placed.positions.append(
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
    // Only the queued glyphs are dropped; shaped texts stay cached for the next pass.
    m_placed.clear();
}
