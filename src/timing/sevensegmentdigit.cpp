/*
 * Draws one seven-segment digit as a widget. Each face (black ground plus lit segments) is
 * rendered once into a QPixmap and shared through QPixmapCache. Its key is built from the size,
 * thickness, gap, colour and device pixel ratio, with the digit's value appended. Setters and
 * resizing clear the cached key prefix so that face() rebuilds it. paintEvent() then only blits
 * the face.
 */
#include "sevensegmentdigit.h"

#include <QPainter>
#include <QPixmapCache>
#include <QPolygonF>
#include <array>

namespace {

// Segments a to g lit for each value 0 to 9.
constexpr std::array<unsigned char, 10> SegmentMasks = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                        0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A hexagon pointed at both ends, e.g. left 10, right 50, y 5, half 3 gives
// (10,5),(13,2),(47,2),(50,5),(47,8),(13,8).
QPolygonF horizontalSegment(qreal left, qreal right, qreal y, qreal half)
{
    return QPolygonF({{left, y},
                      {left + half, y - half},
                      {right - half, y - half},
                      {right, y},
                      {right - half, y + half},
                      {left + half, y + half}});
}

// The same hexagon turned upright, pointed at top and bottom, centred on x.
QPolygonF verticalSegment(qreal x, qreal top, qreal bottom, qreal half)
{
    return QPolygonF({{x, top},
                      {x + half, top + half},
                      {x + half, bottom - half},
                      {x, bottom},
                      {x - half, bottom - half},
                      {x - half, top + half}});
}

} // namespace

SevenSegmentDigit::SevenSegmentDigit(int thickness, int gap, QWidget* parent)
    : QWidget(parent)
    , m_thickness(thickness)
    , m_gap(gap)
{
    // The face covers the whole widget, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SevenSegmentDigit::setValue(int value)
{
    // Any value outside 0–9 is shown as 0, which also keeps the mask lookup in drawFace() within
    // the table.
    value = (value >= 0 && value <= 9) ? value : 0;
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void SevenSegmentDigit::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    // Clearing the prefix makes the next face() build a key with the new colour instead of reusing
    // the old faces.
    m_faceKeyPrefix.clear();
    update();
}

void SevenSegmentDigit::setThickness(int thickness)
{
    // Unlike the other setters, this one repaints even when the thickness is unchanged.
    m_thickness = thickness;
    m_faceKeyPrefix.clear();
    update();
}

void SevenSegmentDigit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The size is part of the key, so a resize must rebuild it.
    m_faceKeyPrefix.clear();
}

void SevenSegmentDigit::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    QPainter painter(this);
    painter.drawPixmap(0, 0, face());
}

QPixmap SevenSegmentDigit::face()
{
    // Antialiased segments are costly to fill on every tick; a digit's faces are drawn once and shared
    // by the digits of the same size and colour.
    const qreal ratio = devicePixelRatioF();
    // The ratio is checked on every paint because it can change without a resize, when the window
    // moves to another screen.
    if (m_faceKeyPrefix.isEmpty() || ratio != m_faceRatio) {
        m_faceRatio = ratio;
        m_faceKeyPrefix = QStringLiteral("SevenSegmentDigit:%1:%2:%3:%4:%5:%6:")
                              .arg(width())
                              .arg(height())
                              .arg(m_thickness)
                              .arg(m_gap)
                              .arg(m_colour.rgba())
                              .arg(ratio);
    }
    // One cache entry per value, e.g. prefix plus '7'.
    const QString key = m_faceKeyPrefix + QChar(u'0' + m_value);
    QPixmap face;
    // The cache may have evicted a face, so a miss simply redraws it.
    if (QPixmapCache::find(key, &face))
        return face;
    // The pixmap is sized in physical pixels; with the ratio set on it, drawFace() can keep
    // working in the widget's logical coordinates.
    face = QPixmap(size() * ratio);
    face.setDevicePixelRatio(ratio);
    QPainter painter(&face);
    drawFace(painter);
    painter.end();
    QPixmapCache::insert(key, face);
    return face;
}

void SevenSegmentDigit::drawFace(QPainter& painter) const
{
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);

    // Segment centre lines are inset by the margin plus half the thickness so the pointed ends
    // stay inside the widget. For width 40 and thickness 6: half 3, left 5, right 35.
    const qreal half = m_thickness / 2.0;
    const qreal margin = 2;
    const qreal left = margin + half;
    const qreal right = width() - margin - half;
    const qreal top = margin + half;
    const qreal bottom = height() - margin - half;
    const qreal middle = height() / 2.0;
    // Each segment is shortened by this amount at both ends, leaving a visible gap where
    // neighbouring segments meet.
    const qreal gap = m_gap + 0.5;

    const std::array<QPolygonF, 7> segments = {
        horizontalSegment(left + gap, right - gap, top, half),    // a
        verticalSegment(right, top + gap, middle - gap, half),    // b
        verticalSegment(right, middle + gap, bottom - gap, half), // c
        horizontalSegment(left + gap, right - gap, bottom, half), // d
        verticalSegment(left, middle + gap, bottom - gap, half),  // e
        verticalSegment(left, top + gap, middle - gap, half),     // f
        horizontalSegment(left + gap, right - gap, middle, half), // g
    };
    // Bit i of the mask lights segments[i], with a as bit 0 through g as bit 6.
    const unsigned mask = SegmentMasks[static_cast<std::size_t>(m_value)];
    for (std::size_t segment = 0; segment < segments.size(); ++segment) {
        if (mask & (1u << segment))
            painter.drawPolygon(segments[segment]);
    }
}
