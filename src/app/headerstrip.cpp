/*
 * Builds the top strip of the main window by placing each child at fixed pixel positions, without
 * a layout. Three tool buttons sit at the left and the two-part shadowed wordmark follows them.
 * The live code button and the date panel are anchored to the right edge again on every resize.
 * Mouse presses on the wordmark's coloured labels are caught by this widget's event filter and
 * turned into wordmarkClicked. The buttons and the date panel are public constant pointers,
 * created in the initialiser list.
 */
#include "headerstrip.h"

#include "livecodebutton.h"
#include "timing/racecolours.h"
#include "ui/widgetstyle.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

namespace {

QLabel* colouredLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // Sized to its text, so the wordmark can advance by each label's width.
    label->adjustSize();
    return label;
}

} // namespace

HeaderStrip::HeaderStrip(QWidget* parent)
    : QWidget(parent)
    , bCFG(
          addButton(QStringLiteral("bCFG"), QStringLiteral("\u2699"), QStringLiteral("Einstellungen"), 4, 45))
    , bInfo(addButton(QStringLiteral("bInfo"), QStringLiteral("i"), QStringLiteral("Info"), 54, 41))
    , bHelp(addButton(QStringLiteral("bHelp"), QStringLiteral("?"), QStringLiteral("Hilfe"), 102, 41))
    , bLive(new LiveCodeButton(this))
    , PanelDate(new QLabel(this))
{
    setObjectName(QStringLiteral("HeaderStrip"));
    setFixedHeight(39);
    fillBackground(this, RaceColours::SkyBlue);
    setFont(arialFont(16, true));
    addWordmark();

    PanelDate->setObjectName(QStringLiteral("PanelDate"));
    PanelDate->resize(253, 33);
    PanelDate->setAlignment(Qt::AlignCenter);
    PanelDate->setFont(arialFont(24, false));
    PanelDate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelDate->setLineWidth(2);
    fillBackground(PanelDate, Qt::black, QColor(192, 192, 192));
}

QToolButton* HeaderStrip::addButton(const QString& name, const QString& glyph, const QString& hint, int x,
                                    int width)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(hint);
    button->setGeometry(x, 2, width, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(arialFont(20, true));
    return button;
}

void HeaderStrip::addWordmark()
{
    const QFont big = arialFont(27, true);
    int x = 156;
    const auto addShadowed = [&](const QString& text, const QColor& colour) {
        QLabel* shadow = colouredLabel(text, big, Qt::black, this);
        QLabel* face = colouredLabel(text, big, colour, this);
        // The black copy lies 2 px right and 2 px down and was created first, so the coloured
        // face, created later, is drawn above it.
        shadow->move(x + 2, 3 + 2);
        face->move(x, 3);
        face->setCursor(Qt::PointingHandCursor);
        // Only the coloured faces get the filter, so the shadows and "timing" don't react to
        // clicks.
        face->installEventFilter(this);
        // The next part starts 4 px before this one ends, which closes the gap left by the labels'
        // margins.
        x += face->width() - 4;
    };
    addShadowed(QStringLiteral("Quen"), QColor(220, 0, 0));
    addShadowed(QStringLiteral("drel"), QColor(0, 150, 0));
    QLabel* tail = colouredLabel(QStringLiteral("timing"), arialFont(19, true), QColor(96, 96, 96), this);
    tail->move(x + 6, 12);
}

bool HeaderStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        Q_EMIT wordmarkClicked();
        // Returning true keeps the press from reaching the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HeaderStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The date panel keeps its distance to the right edge (11 px at the design width of 724).
    PanelDate->move(width() - 253 - 11, 3);
    // The live button fills the 40 px just left of the date panel.
    bLive->setGeometry(PanelDate->x() - 40, 2, 36, 36);
}
