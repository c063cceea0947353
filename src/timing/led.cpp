/*
 * A fixed 16 × 16 round indicator, drawn with a radial shine in green or red. setGreen repaints
 * only on a change, and any mouse press emits clicked.
 */
#include "led.h"

#include <QMouseEvent>
#include <QPainter>

Led::Led(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(16, 16);
}

void Led::setGreen(bool green)
{
    if (green == m_green)
        return;
    m_green = green;
    update();
}

void Led::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor lit = m_green ? QColor(0, 200, 0) : QColor(230, 0, 0);
    // The shine is centred up and to the left of the middle: lighter there, darker toward the rim.
    QRadialGradient shine(QPointF(6, 6), 9);
    shine.setColorAt(0, lit.lighter(170));
    shine.setColorAt(1, lit.darker(120));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(shine);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
}

void Led::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT clicked();
}
