#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>

class QPainter;
class QPaintDevice;

// Texts of one font turned into glyphs once each, so a text that recurs (a time, a town) is measured
// and drawn without shaping it again, and the texts of a page go to the printer as few glyph runs
// rather than one text item each.
class ShapedTexts
{
public:
    ShapedTexts(const QFont& font, QPaintDevice* device);

    // The text's number in this store, shaped on first sight.
    int shape(const QString& text);
    qreal width(int text) const { return m_texts[text].width; }
    // Puts the text on the page with its top left corner at topLeft; drawn by drawPlaced.
    void place(int text, QPointF topLeft);
    // Draws what was placed since the last call.
    void drawPlaced(QPainter& painter);

private:
    struct Glyphs
    {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    // A text is either a stretch of the simple glyphs (first, count) or, shaped fully, runs of its own.
    struct Shaped
    {
        qsizetype first = 0;
        qsizetype count = 0;
        QList<Glyphs> runs;
        qreal width = 0;
    };

    bool shapeSimply(const QString& text, Shaped& shaped);
    void shapeFully(const QString& text, Shaped& shaped) const;
    Glyphs& placedRun(const QRawFont& font);

    QFont m_font;
    QPaintDevice* m_device;
    QRawFont m_rawFont;
    qreal m_ascent;
    QHash<QString, int> m_numbers;
    QList<Shaped> m_texts;
    // The glyphs of all simple texts, one after the other, each with its distance from its text's start.
    QList<quint32> m_simpleIndexes;
    QList<qreal> m_simpleOffsets;
    QList<Glyphs> m_placed; // one run for each font in use
};
