/*
 * Draws the logo with QPainter in a fixed 124 by 32 coordinate space, scaled uniformly to the
 * widget. Mouse events pass through the widget to whatever lies beneath it.
 */
#include "logo.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The logo's own drawing area: about 124 × 32.
constexpr qreal LogoWidth = 124;
constexpr qreal LogoHeight = 32;

} // namespace

Logo::Logo(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Logo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the aspect: a 248 by 100 widget gives min(2, 3.125) = 2, so the logo
    // fills 248 by 64 at the top left.
    const qreal scale = std::min(width() / LogoWidth, height() / LogoHeight);
    painter.scale(scale, scale);

    // A slope with a finish flag, then the name in the wordmark's colours.
    QPainterPath slope;
    slope.moveTo(2, 30);
    slope.lineTo(26, 30);
    slope.lineTo(2, 8);
    slope.closeSubpath();
    painter.fillPath(slope, QColor(0, 120, 200));
    painter.fillRect(QRectF(20, 4, 1.5, 18), Qt::black);
    // Six 3 by 3 squares in two rows of three alternate red and black to form the chequered flag
    // beside the black pole.
    for (int square = 0; square < 6; ++square)
        painter.fillRect(QRectF(21.5 + (square % 3) * 3, 4 + (square / 3) * 3, 3, 3),
                         (square % 2) ? Qt::black : QColor(220, 0, 0));

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(21);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(220, 0, 0));
    painter.drawText(QPointF(34, 25), QStringLiteral("Quen"));
    painter.setPen(QColor(0, 150, 0));
    // The second half starts where the first ends, measured in the same font, so the two colours
    // join with no gap.
    painter.drawText(QPointF(34 + QFontMetricsF(font).horizontalAdvance(QStringLiteral("Quen")), 25),
                     QStringLiteral("drel"));
}
