/*
 * Paints a single line of text over an opaque coloured fill, with an optional doubled red outline
 * offset by the shadow size. Each setter stores its value and schedules a repaint; setText skips
 * the repaint when the text is unchanged.
 */
#include "label3d.h"

#include <QPainter>

Label3D::Label3D(QWidget* parent)
    : QWidget(parent)
{
    // Opaque painting is declared because paintEvent fills the whole rect first, so Qt need not
    // clear the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Label3D::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void Label3D::setColours(const QColor& background, const QColor& text)
{
    m_background = background;
    m_textColour = text;
    update();
}

void Label3D::setShadowSize(int pixels)
{
    m_shadow = pixels;
    update();
}

void Label3D::setThreeD(bool on)
{
    m_threeD = on;
    update();
}

void Label3D::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setFont(font());
    // With a shadow of 2, the red copies land at (-2,-2) and (+2,+2), and the final text in its
    // own colour covers the middle.
    if (m_threeD) {
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(rect().translated(-m_shadow, -m_shadow), m_alignment, m_text);
        painter.drawText(rect().translated(m_shadow, m_shadow), m_alignment, m_text);
    }
    painter.setPen(m_textColour);
    painter.drawText(rect(), m_alignment, m_text);
}
