#include "fittinglabel.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>

namespace {

constexpr int SmallestPixels = 6;

} // namespace

FittingLabel::FittingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_largestFont(font())
{
}

void FittingLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && !m_fitting)
        m_largestFont = font();
    QLabel::changeEvent(event);
}

// The font is chosen where the text is painted, so every way the text or the size changes is covered.
void FittingLabel::paintEvent(QPaintEvent* event)
{
    const QFont fitting = fittingFont();
    if (fitting != font()) {
        m_fitting = true;
        setFont(fitting);
        m_fitting = false;
    }
    QLabel::paintEvent(event);
}

QFont FittingLabel::fittingFont() const
{
    QFont fitting = m_largestFont;
    const int width = contentsRect().width() - 2 * margin();
    for (int pixels = QFontInfo(fitting).pixelSize();
         pixels > SmallestPixels && QFontMetrics(fitting).horizontalAdvance(text()) > width; --pixels)
        fitting.setPixelSize(pixels - 1);
    return fitting;
}
