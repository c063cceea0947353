/*
 * Fills audience window 4 with the live page's QR code and its address between a title band and a
 * caption band, or with an off notice when no address is set. LayoutDisplay sizes everything from
 * the height, a twelfth per band. placeLiveCode then picks whole pixels per module for the area
 * above the address and switches which widgets show. showLiveAddress lays out again only when the
 * address changes, and every resize lays out again.
 */
#include "tformmonitor4.h"

#include "captionband.h"
#include "label3d.h"
#include "live/liveqrcode.h"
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
    fillBackground(label, Qt::white, Qt::black);
    return label;
}

} // namespace

TFormMonitor4::TFormMonitor4(const DisplayState& state)
    : DisplayWindow(QStringLiteral("Monitor 4"), state)
    , LabelTitle(new Label3D(this))
    , PanelDate(new CaptionBand(QStringLiteral("Ergebnisse live auf dem Handy"), this))
    , ImageLiveCode(new QLabel(this))
    , LabelLiveAddress(blackOnWhite(QStringLiteral("LabelLiveAddress"), this))
    , LabelLiveOff(blackOnWhite(QStringLiteral("LabelLiveOff"), this))
{
    setObjectName(QStringLiteral("FormMonitor4"));
    fillBackground(this, Qt::white, Qt::black);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setText(QStringLiteral("???"));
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
    // Band text is two thirds of the band in points: a 90 px band gives 60 points, which
    // displayFont turns into 80 px.
    const QFont bandFont = displayFont(QStringLiteral("Arial"), band * 2 / 3);
    LabelTitle->setGeometry(0, 0, width(), band);
    LabelTitle->setFont(bandFont);
    PanelDate->place(QRect(0, height() - band, width(), band), bandFont);

    const QRect middle(0, band, width(), height() - 2 * band);
    LabelLiveOff->setFont(bandFont);
    // The off notice is inset one band on each side and wraps within the middle area.
    LabelLiveOff->setGeometry(middle.adjusted(band, 0, -band, 0));
    // The address takes a band's height under the code, a quarter band clear of the logo band; the
    // code the rest.
    const int addressBottom = middle.bottom() + 1 - band / 4;
    LabelLiveAddress->setFont(displayFont(QStringLiteral("Arial"), band / 2));
    LabelLiveAddress->setGeometry(0, addressBottom - band, width(), band);
    placeLiveCode(QRect(middle.topLeft(), QPoint(middle.right(), addressBottom - band - 1)));
}

void TFormMonitor4::placeLiveCode(const QRect& area)
{
    // The white around the code is part of the window; whole pixels per module keep it sharp.
    const LiveQrCode code(m_liveAddress);
    // The square code must fit the smaller side of the area; no edge-module count is passed,
    // unlike on window 2.
    const int pixels = code.pixelsFitting(std::min(area.width(), area.height()));
    const bool shown = !m_liveAddress.isEmpty() && pixels > 0;
    // The off notice and the code with its address are alternatives and are never shown together.
    LabelLiveOff->setVisible(!shown);
    LabelLiveAddress->setVisible(shown);
    LabelLiveAddress->setText(m_liveAddress);
    ImageLiveCode->setVisible(shown);
    if (!shown)
        return;
    const QImage image = code.image(pixels);
    ImageLiveCode->setPixmap(QPixmap::fromImage(image));
    // Centres the image on the area by moving the image's centre onto the area's centre.
    ImageLiveCode->setGeometry(
        QRect(QPoint(), image.size()).translated(area.center() - image.rect().center()));
}

void TFormMonitor4::refresh(const QString& title)
{
    LabelTitle->setText(title);
}

void TFormMonitor4::showLiveAddress(const QString& address)
{
    // An unchanged address skips both the relayout and the rebuild of the code.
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
