#include "tformmonitor4.h"

#include "label3d.h"
#include "live/liveqrcode.h"
#include "logo.h"
#include "timing/digitrowview.h"
#include "ui/widgetstyle.h"

#include <QLabel>
#include <algorithm>

namespace {

// Title and logo band: a twelfth of the height each, as on window 3.
constexpr int BandsPerHeight = 12;

QLabel* blackOnWhite(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    setLabelColour(label, Qt::black);
    return label;
}

} // namespace

TFormMonitor4::TFormMonitor4(const DisplayState& state)
    : DisplayWindow(QStringLiteral("Monitor 4"), state)
    , LabelTitle(new Label3D(this))
    , PanelDate(new QWidget(this))
    , m_caption(new QLabel(QStringLiteral("Ergebnisse live auf dem Handy  "), PanelDate))
    , Image1(new Logo(PanelDate))
    , ImageLiveCode(new QLabel(this))
    , LabelLiveAddress(blackOnWhite(QStringLiteral("LabelLiveAddress"), this))
    , LabelLiveOff(blackOnWhite(QStringLiteral("LabelLiveOff"), this))
{
    setObjectName(QStringLiteral("FormMonitor4"));
    fillBackground(this, Qt::white, Qt::black);
    fillBackground(PanelDate, Qt::white);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setText(QStringLiteral("???"));
    PanelDate->setObjectName(QStringLiteral("PanelDate"));
    Image1->setObjectName(QStringLiteral("Image1"));
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLabelColour(m_caption, Qt::black);
    ImageLiveCode->setObjectName(QStringLiteral("ImageLiveCode"));
    LabelLiveOff->setText(QStringLiteral("Die Live-Seite ist aus."));
    LabelLiveOff->setWordWrap(true);
    coverDisplayMonitor();
    LayoutDisplay();
    PlaceDisplay();
}

void TFormMonitor4::PlaceDisplay()
{
    if (!useSecondaryMonitor())
        return;
    coverDisplayMonitor();
    if (m_state.mode == 4)
        show();
}

void TFormMonitor4::LayoutDisplay()
{
    const int band = height() / BandsPerHeight;
    const QFont bandFont = displayFont(QStringLiteral("Arial"), band * 2 / 3);
    LabelTitle->setGeometry(0, 0, width(), band);
    LabelTitle->setFont(bandFont);
    PanelDate->setGeometry(0, height() - band, width(), band);
    QFont caption = bandFont;
    caption.setItalic(true);
    m_caption->setFont(caption);
    m_caption->setGeometry(0, 0, width(), band);
    Image1->setGeometry(8, 2, width() / 2, band - 2);

    const QRect middle(0, band, width(), height() - 2 * band);
    LabelLiveOff->setFont(bandFont);
    LabelLiveOff->setGeometry(middle.adjusted(band, 0, -band, 0));
    // The address takes a band's height under the code; the code the rest.
    LabelLiveAddress->setFont(displayFont(QStringLiteral("Arial"), band / 2));
    LabelLiveAddress->setGeometry(0, middle.bottom() + 1 - band, width(), band);
    placeLiveCode(middle.adjusted(0, 0, 0, -band));
}

void TFormMonitor4::placeLiveCode(const QRect& area)
{
    // The white around the code is part of the window; whole pixels per module keep it sharp.
    const LiveQrCode code(m_liveAddress);
    const int pixels = code.pixelsFitting(std::min(area.width(), area.height()));
    const bool shown = !m_liveAddress.isEmpty() && pixels > 0;
    LabelLiveOff->setVisible(!shown);
    LabelLiveAddress->setVisible(shown);
    LabelLiveAddress->setText(m_liveAddress);
    ImageLiveCode->setVisible(shown);
    if (!shown)
        return;
    const QImage image = code.image(pixels);
    ImageLiveCode->setPixmap(QPixmap::fromImage(image));
    ImageLiveCode->setGeometry(
        QRect(QPoint(), image.size()).translated(area.center() - image.rect().center()));
}

void TFormMonitor4::refresh(const QString& title)
{
    LabelTitle->setText(title);
}

void TFormMonitor4::showLiveAddress(const QString& address)
{
    if (address == m_liveAddress)
        return;
    m_liveAddress = address;
    LayoutDisplay();
}

void TFormMonitor4::resizeEvent(QResizeEvent* event)
{
    DisplayWindow::resizeEvent(event);
    LayoutDisplay();
}
