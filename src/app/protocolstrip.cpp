/*
 * Builds the coloured "Protokoll" strip: eight disabled tool buttons with standard icons and
 * German tool tips at fixed design positions, plus a bold caption. The four buttons on the right
 * keep their design geometry in a property. resizeEvent moves those four by the strip's extra
 * width, so they keep their distance to the right edge, while the four on the left stay where they
 * are.
 */
#include "protocolstrip.h"

#include "ui/widgetstyle.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

// Buttons at the right keep their distance to the right edge of the design width.
constexpr int DesignWidth = 724;

} // namespace

ProtocolStrip::ProtocolStrip(QWidget* parent)
    : QWidget(parent)
    , sbCLS(addButton(QStringLiteral("sbCLS"), QStyle::SP_FileIcon, QStringLiteral("Neu"), {4, 4, 36, 37}))
    , sbLoad(addButton(QStringLiteral("sbLoad"), QStyle::SP_DialogOpenButton,
                       QStringLiteral("Protokoll öffnen"), {44, 3, 36, 37}))
    , sbSave(addButton(QStringLiteral("sbSave"), QStyle::SP_DialogSaveButton,
                       QStringLiteral("Speichern als…"), {84, 3, 36, 37}))
    , sbPrint(addButton(QStringLiteral("sbPrint"), QStyle::SP_FileDialogContentsView,
                        QStringLiteral("Protokoll drucken"), {124, 3, 36, 37}))
    , bMon2(addButton(QStringLiteral("bMon2"), QStyle::SP_ComputerIcon, QStringLiteral("Anzeige"),
                      {552, 4, 38, 37}))
    , sbWord(addButton(QStringLiteral("sbWord"), QStyle::SP_FileDialogDetailedView,
                       QStringLiteral("Datei in MS Word"), {594, 3, 36, 37}))
    , sbExcel(addButton(QStringLiteral("sbExcel"), QStyle::SP_FileDialogListView,
                        QStringLiteral("Datei in MS Excel"), {634, 3, 36, 37}))
    , sbHTML(addButton(QStringLiteral("sbHTML"), QStyle::SP_DriveNetIcon, QStringLiteral("Als Webseite"),
                       {674, 3, 36, 37}))
{
    setObjectName(QStringLiteral("ProtocolStrip"));
    setFixedHeight(43);
    // The palette's highlight colour is the background, with white text.
    fillBackground(this, palette().color(QPalette::Highlight), Qt::white);

    auto* caption = new QLabel(QStringLiteral("Protokoll"), this);
    caption->setFont(pixelFont(QStringLiteral("Arial"), 19, true));
    caption->move(176, 11);
    caption->adjustSize();
}

QToolButton* ProtocolStrip::addButton(const QString& name, int icon, const QString& hint,
                                      const QRect& geometry)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setIconSize({24, 24});
    button->setToolTip(hint);
    button->setGeometry(geometry);
    // Each resize places the button from its design spot, not from where the last resize left it;
    // without this the shifts would add up.
    button->setProperty("designGeometry", geometry);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(false);
    return button;
}

void ProtocolStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // For example, a strip 900 wide gives a shift of 176, so sbHTML moves from 674 to 850 and
    // keeps its 14 pixels to the right edge. A strip narrower than 724 gives a negative shift and
    // moves the buttons left.
    const int shift = width() - DesignWidth;
    for (QToolButton* button : {bMon2, sbWord, sbExcel, sbHTML}) {
        const QRect design = button->property("designGeometry").toRect();
        button->move(design.x() + shift, design.y());
    }
}
