/*
 * Builds the white caption band with a logo and a right-aligned caption, and lays both out when
 * the window places it.
 */
#include "captionband.h"

#include "logo.h"
#include "ui/widgetstyle.h"

#include <QLabel>

CaptionBand::CaptionBand(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(caption + QStringLiteral("  "), this))
    , Image1(new Logo(this))
{
    setObjectName(QStringLiteral("PanelDate"));
    fillBackground(this, Qt::white);
    Image1->setObjectName(QStringLiteral("Image1"));
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its own colours, not inherited: the windows set theirs after the band is made.
    fillBackground(m_caption, Qt::white, Qt::black);
}

void CaptionBand::place(const QRect& geometry, const QFont& bandFont)
{
    setGeometry(geometry);
    QFont caption = bandFont;
    caption.setItalic(true);
    m_caption->setFont(caption);
    m_caption->setGeometry(rect());
    // The caption fills the whole band, and the logo covers its left half: a 400×60 band gives the
    // logo 200×58 at (8, 2).
    Image1->setGeometry(8, 2, width() / 2, height() - 2);
}
