#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// A font of a family in pixels, as the window's design states its sizes.
QFont pixelFont(const QString& family, int pixels, bool bold = false);
QFont arialFont(int pixels, bool bold = false);
// Paints a widget's background in one colour, with an optional text colour.
void fillBackground(QWidget* widget, const QColor& background, const QColor& text = {});
