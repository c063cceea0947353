/*
 * Lays out audience window 1 from the bottom up, driven by the window height. The title strip sits
 * on the bottom edge, the best panel above it, and the current time and name above that, all
 * aligned to the right. The constructor builds the widgets, covers the monitor, lays out and
 * places. refresh writes a DisplayTexts::Window1 and refits the name boxes around their text,
 * while setTimeCurrent changes only the time. resizeEvent lays out again only when the size
 * differs from the one last laid out.
 */
#include "tformmonitor1.h"

#include "displaylayout.h"
#include "label3d.h"
#include "logo.h"
#include "ui/widgetstyle.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>

namespace {

// A sample clock text whose measured width sizes the time boxes, so their width does not follow
// the changing digits.
const QString TimeSample = QStringLiteral("00.00,00");
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 255, 0);

QSize textSize(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

} // namespace

TFormMonitor1::TFormMonitor1(const DisplayState& state)
    : DisplayWindow(QStringLiteral("Monitor 1"), state)
    , LabelTitle(new Label3D(this))
    , PanelBest(new QWidget(this))
    , Image1(new Logo(PanelBest))
{
    setObjectName(QStringLiteral("FormMonitor1"));
    fillBackground(this, Qt::black);
    fillBackground(PanelBest, Qt::black);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    PanelBest->setObjectName(QStringLiteral("PanelBest"));
    Image1->setObjectName(QStringLiteral("Image1"));
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    NameBest = addBox(PanelBest, QStringLiteral("NameBest"), Blue, Yellow, Qt::AlignRight | Qt::AlignVCenter);
    TimeBest = addBox(PanelBest, QStringLiteral("TimeBest"), Blue, Yellow, Qt::AlignCenter);
    TimeCurrent = addBox(this, QStringLiteral("TimeCurrent"), highlight, Qt::white, Qt::AlignCenter);
    NameCurrent =
        addBox(this, QStringLiteral("NameCurrent"), highlight, Qt::white, Qt::AlignRight | Qt::AlignVCenter);
    TimeCurrent->setText(QStringLiteral("0,00"));
    coverDisplayMonitor();
    LayoutDisplay();
    PlaceDisplay();
}

QLabel* TFormMonitor1::addBox(QWidget* parent, const QString& name, const QColor& background,
                              const QColor& text, Qt::Alignment alignment)
{
    auto* box = new QLabel(parent);
    box->setObjectName(name);
    box->setAlignment(alignment);
    box->setTextFormat(Qt::PlainText); // names and titles are shown, never read as markup
    fillBackground(box, background, text);
    return box;
}

void TFormMonitor1::PlaceDisplay()
{
    // With a single monitor, or with display monitor 0, the window is neither moved nor shown.
    if (!useSecondaryMonitor())
        return;
    coverDisplayMonitor();
    // Only display mode 1 shows this window; other modes leave its visibility as it is.
    if (m_state.mode == 1)
        show();
}

void TFormMonitor1::LayoutDisplay()
{
    const int w = width();
    const int h = height();
    // Recorded before any geometry is set, so resizeEvent can tell the size it was laid out for
    // from a real resize.
    m_laidOutSize = size();
    const Monitor1Sizes sizes = Monitor1Layout(h);
    const QString arial = QStringLiteral("Arial");

    LabelTitle->setFont(displayFont(arial, sizes.titleTextSize));
    LabelTitle->setShadowSize(sizes.titleShadow);
    const int titleHeight = QFontMetrics(LabelTitle->font()).height();
    // The title sits flush on the bottom edge, as tall as one line of its font.
    LabelTitle->setGeometry(0, h - titleHeight, w, titleHeight);

    // The best name's point size is half the title height in pixels: a 40 px title gives 20
    // points, which displayFont turns into 27 px.
    NameBest->setFont(displayFont(arial, titleHeight / 2));
    TimeBest->setFont(displayFont(arial, sizes.timeBestTextSize));
    const int bestHeight = QFontMetrics(NameBest->font()).height();
    const int timeBestWidth = textSize(TimeBest->font(), TimeSample).width();
    PanelBest->setGeometry(0, LabelTitle->y() - bestHeight, w, bestHeight);
    TimeBest->setGeometry(w - timeBestWidth, 0, timeBestWidth, bestHeight);
    // Only the height is set here; fitLeftward then sets x and width from the text, so the name
    // ends 6 px left of the best time.
    NameBest->resize(NameBest->width(), bestHeight);
    fitLeftward(NameBest, TimeBest->x() - 6);
    // The logo fills the left half of the best panel; the best name is created after it, so the
    // name stacks above the logo where they overlap.
    Image1->setGeometry(0, 0, w / 2, bestHeight);

    TimeCurrent->setFont(displayFont(arial, sizes.titleTextSize));
    NameCurrent->setFont(TimeCurrent->font());
    const QSize current = textSize(TimeCurrent->font(), TimeSample);
    TimeCurrent->setGeometry(w - current.width(), PanelBest->y() - current.height(), current.width(),
                             current.height());
    // Emptied here; the next refresh fills it again.
    NameCurrent->clear();
    // Zero width until refresh sets a name, when fitLeftward grows the box leftward from 6 px
    // before the current time.
    NameCurrent->setGeometry(TimeCurrent->x() - 6, TimeCurrent->y(), 0, current.height());
}

void TFormMonitor1::refresh(const DisplayTexts::Window1& texts)
{
    LabelTitle->setText(texts.title);
    NameCurrent->setText(texts.nameCurrent);
    // Each name is refitted after its text changes, so its right edge stays 6 px left of its time
    // box.
    fitLeftward(NameCurrent, TimeCurrent->x() - 6);
    NameBest->setText(texts.nameBest);
    fitLeftward(NameBest, TimeBest->x() - 6);
    TimeBest->setText(texts.timeBest);
    // An empty best text hides its box, leaving the black panel and the logo showing.
    NameBest->setVisible(!texts.nameBest.isEmpty());
    TimeBest->setVisible(!texts.timeBest.isEmpty());
}

void TFormMonitor1::setTimeCurrent(const QString& text)
{
    TimeCurrent->setText(text);
}

void TFormMonitor1::resizeEvent(QResizeEvent* event)
{
    DisplayWindow::resizeEvent(event);
    // The first show reports the size the window was laid out for; that is no change.
    if (event->size() != m_laidOutSize)
        LayoutDisplay();
}

void TFormMonitor1::fitLeftward(QLabel* box, int right)
{
    // The width is the text's advance in the box's font, and empty text gives 0. For example,
    // right 500 with an advance of 120 puts the box at x 380 to 500.
    const int width = QFontMetrics(box->font()).horizontalAdvance(box->text());
    box->setGeometry(right - width, box->y(), width, box->height());
}
