#pragma once

#include <QWidget>

class Logo;
class QLabel;

// The white band along the bottom of audience windows 3 and 4: the logo at the left, a caption in
// italics at the right.
class CaptionBand : public QWidget
{
    Q_OBJECT

public:
    CaptionBand(const QString& caption, QWidget* parent);

    // Takes its place in the window, the caption in the window's band font.
    void place(const QRect& geometry, const QFont& bandFont);

private:
    QLabel* m_caption;
    Logo* Image1;
};
