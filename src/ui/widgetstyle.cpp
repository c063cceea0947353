/*
 * Helpers that build fonts sized in pixels and colour a widget's background through its palette.
 */
#include "widgetstyle.h"

#include <QWidget>

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    // A pixel size keeps text the same number of screen pixels whatever the display's point
    // scaling.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont arialFont(int pixels, bool bold)
{
    return pixelFont(QStringLiteral("Arial"), pixels, bold);
}

void fillBackground(QWidget* widget, const QColor& background, const QColor& text)
{
    // Without auto-fill, the palette's Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    // A default QColor is invalid, so leaving text out keeps the inherited text colour.
    if (text.isValid())
        palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}
