/*
 * Builds audience window 2 around a scaled reference layout. LayoutMonitor2 turns the window size
 * and a display scale into the band height, the text size and rectangles for each timer element,
 * which are stored in reference order in m_timerElements. The six seven-segment digits and the
 * separator and caption labels are also handed to a DigitRowView, which showUpper drives.
 * PlaceDisplay covers the monitor, derives the scale from the height, applies an armed countdown
 * colour through the callback, lays out and shows in mode 2. m_placing stops the resulting show
 * event from placing the window again.
 */
#include "tformmonitor2.h"

#include "displaylayout.h"
#include "label3d.h"
#include "live/liveqrcode.h"
#include "logo.h"
#include "timing/digitrowview.h"
#include "timing/racecolours.h"
#include "timing/sevensegmentdigit.h"
#include "ui/widgetstyle.h"

#include <QLabel>
#include <algorithm>

namespace {

const QColor BestGold(230, 216, 58);
const QColor NameRed(192, 0, 0);
// The white kept between the live page's code and the band's upper and lower edges, in modules.
constexpr int EdgeModules = 1;

} // namespace

TFormMonitor2::TFormMonitor2(const DisplayState& state, std::function<bool()> countdownArmed,
                             std::function<void()> applyCountdownColour)
    : DisplayWindow(QStringLiteral("Monitor 2"), state)
    , LabelTitle(new Label3D(this))
    , Panel1(new QWidget(this))
    , LabelBest(new Label3D(Panel1))
    , PanelTimer(new QWidget(Panel1))
    , PanelDate(new QWidget(this))
    , Image1(new Logo(PanelDate))
    , NameCurrent(new QLabel(QStringLiteral("Name"), PanelTimer))
    , ImageLiveCode(new QLabel(PanelDate))
    , m_countdownArmed(std::move(countdownArmed))
    , m_applyCountdownColour(std::move(applyCountdownColour))
{
    setObjectName(QStringLiteral("FormMonitor2"));
    NameCurrent->setTextFormat(Qt::PlainText);
    fillBackground(this, Qt::black, Qt::white);
    fillBackground(Panel1, Qt::black);
    fillBackground(PanelTimer, Qt::black);
    fillBackground(PanelDate, Qt::white);
    fillBackground(NameCurrent, NameRed, Qt::white);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setText(QStringLiteral("???"));
    LabelBest->setObjectName(QStringLiteral("LabelBest"));
    LabelBest->setText(QStringLiteral("???"));
    LabelBest->setThreeD(false);
    LabelBest->setColours(BestGold, Qt::black);
    PanelTimer->setObjectName(QStringLiteral("PanelTimer"));
    PanelDate->setObjectName(QStringLiteral("PanelDate"));
    Image1->setObjectName(QStringLiteral("Image1"));
    NameCurrent->setObjectName(QStringLiteral("NameCurrent"));
    NameCurrent->setAlignment(Qt::AlignCenter);
    ImageLiveCode->setObjectName(QStringLiteral("ImageLiveCode"));
    ImageLiveCode->setAlignment(Qt::AlignCenter);
    ImageLiveCode->hide();

    // Digits are created in reference order, skipping non-digit elements, and are named from
    // Digit3 up. The same pointers go into both the element table and the digit array.
    std::array<SevenSegmentDigit*, 6> digits{};
    std::size_t digit = 0;
    for (int element = 0; element < ReferenceTimer::ElementCount; ++element) {
        if (!ReferenceTimer::isDigit(element))
            continue;
        digits[digit] = new SevenSegmentDigit(5, 1, PanelTimer);
        digits[digit]->setObjectName(QStringLiteral("Digit%1").arg(digit + 3));
        m_timerElements[static_cast<std::size_t>(element)] = digits[digit++];
    }
    const QColor grey = RaceColours::Dim;
    QLabel* labMin = addTimerLabel(QStringLiteral("LabMin"), QStringLiteral("."), grey);
    QLabel* labSec = addTimerLabel(QStringLiteral("LabSec"), QStringLiteral(","), Qt::white);
    QLabel* captionMin = addTimerLabel(QStringLiteral("Lab_Min"), QStringLiteral("Min."), grey);
    QLabel* captionSec = addTimerLabel(QStringLiteral("Lab_sek"), QStringLiteral("Sec."), Qt::white);
    QLabel* caption100 = addTimerLabel(QStringLiteral("Lab_100"), QStringLiteral("1/100"), Qt::white);
    // Only the three captions are centred; the two separators keep their left-top alignment.
    for (QLabel* caption : {captionMin, captionSec, caption100})
        caption->setAlignment(Qt::AlignCenter);
    m_timerElements[ReferenceTimer::LabMin] = labMin;
    m_timerElements[ReferenceTimer::LabSec] = labSec;
    m_timerElements[ReferenceTimer::Lab_Min] = captionMin;
    m_timerElements[ReferenceTimer::Lab_sek] = captionSec;
    m_timerElements[ReferenceTimer::Lab_100] = caption100;
    // The row view receives the digits plus two label groups: the minute separator with its
    // caption, and the seconds separator with the seconds and hundredths captions.
    m_digits = std::make_unique<DigitRowView>(digits, QList<QLabel*>{labMin, captionMin},
                                              QList<QLabel*>{labSec, captionSec, caption100});
    // Shows DigitRowState::upper(0) lit white until the first showUpper call.
    m_digits->show(DigitRowState::upper(0), Qt::white);
    coverDisplayMonitor();
    PlaceDisplay();
}

TFormMonitor2::~TFormMonitor2() = default;

QLabel* TFormMonitor2::addTimerLabel(const QString& name, const QString& text, const QColor& colour)
{
    auto* label = new QLabel(text, PanelTimer);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setLabelColour(label, colour);
    return label;
}

void TFormMonitor2::PlaceDisplay()
{
    // Set while placing, so the showEvent raised by show() below does not re-enter PlaceDisplay.
    m_placing = true;
    coverDisplayMonitor();
    // The starting scale is the window height over the reference height; LayoutDisplay then keeps
    // whatever scale the layout returns.
    m_displayScale = static_cast<double>(height()) / ReferenceTimer::Height;
    // The main window's callback runs before layout, so an armed countdown takes its colour here
    // as soon as the window is placed.
    if (m_countdownArmed())
        m_applyCountdownColour();
    LayoutDisplay();
    // Unlike windows 1, 3 and 4, placement here does not check for a secondary monitor; mode 2
    // shows the window whatever the screen count.
    if (m_state.mode == 2 && !isVisible())
        show();
    m_placing = false;
}

void TFormMonitor2::LayoutDisplay()
{
    const Monitor2Layout layout = LayoutMonitor2(width(), height(), m_displayScale);
    // The layout's own scale is stored, so DisplayScale reports the value actually used.
    m_displayScale = layout.displayScale;
    const int b = layout.band;
    const QFont windowFont = displayFont(QStringLiteral("Arial"), layout.textSize);
    LabelTitle->setGeometry(0, 0, width(), b);
    LabelTitle->setFont(windowFont);
    Panel1->setGeometry(0, b, width(), layout.middleHeight);
    PanelDate->setGeometry(0, height() - b, width(), b);
    // The logo is inset 3 px from the band's top-left corner and spans half the window width.
    Image1->setGeometry(3, 3, width() / 2, b - 3);
    placeLiveCode(b);
    LabelBest->setGeometry(0, layout.middleHeight - b, width(), b);
    LabelBest->setFont(windowFont);
    PanelTimer->setGeometry(layout.panelTimer);
    NameCurrent->setGeometry(0, layout.panelTimer.height() - b, layout.panelTimer.width(), b);
    NameCurrent->setFont(windowFont);

    for (int element = 0; element < ReferenceTimer::ElementCount; ++element) {
        const ReferenceElement& scaled = layout.elements[static_cast<std::size_t>(element)];
        QWidget* widget = m_timerElements[static_cast<std::size_t>(element)];
        // Each element kind uses its scaled size differently: digits take it as segment thickness,
        // separators as a serif point size in a fixed rect, and captions as an Arial point size.
        if (ReferenceTimer::isDigit(element)) {
            widget->setGeometry(scaled.rect);
            static_cast<SevenSegmentDigit*>(widget)->setThickness(scaled.size);
        } else if (element == ReferenceTimer::LabMin || element == ReferenceTimer::LabSec) {
            widget->setFont(displayFont(QStringLiteral("Times New Roman"), scaled.size));
            widget->setGeometry(scaled.rect);
        } else {
            // Captions size themselves to their text from the scaled top-left corner.
            widget->setFont(displayFont(QStringLiteral("Arial"), scaled.size));
            widget->move(scaled.rect.topLeft());
            widget->adjustSize();
        }
    }
}

void TFormMonitor2::showLiveAddress(const QString& address)
{
    m_liveAddress = address;
    // Uses the logo band's current height, so the code is placed without a full relayout.
    placeLiveCode(PanelDate->height());
}

void TFormMonitor2::placeLiveCode(int band)
{
    // The logo band's right half is free and white: the band is the code's quiet zone, so the code
    // takes the band's height but a module above and below (the black panel is above it), in whole
    // pixels per module so that it stays sharp for a camera. Beside it, the band gives the full zone.
    const LiveQrCode code(m_liveAddress);
    const int pixels = code.pixelsFitting(std::min(band, width() / 2), EdgeModules);
    // An empty address, or a band too small for one pixel per module, hides the code.
    const bool shown = !m_liveAddress.isEmpty() && pixels > 0;
    ImageLiveCode->setVisible(shown);
    if (!shown)
        return;
    const QImage image = code.image(pixels, EdgeModules);
    ImageLiveCode->setPixmap(QPixmap::fromImage(image));
    // The right margin is the part of the quiet zone left after EdgeModules: with a quiet zone of
    // Q modules and 3 px per module, the image ends (Q-1)*3 px from the right edge.
    const int right = width() - (LiveQrCode::QuietZone - EdgeModules) * pixels;
    // The code is centred vertically within the band.
    ImageLiveCode->setGeometry(right - image.width(), (band - image.height()) / 2, image.width(),
                               image.height());
}

void TFormMonitor2::refresh(const DisplayTexts::Window2& texts)
{
    LabelTitle->setText(texts.title);
    NameCurrent->setText(texts.nameCurrent);
    LabelBest->setText(texts.best);
}

void TFormMonitor2::showUpper(const DigitRowState& state, const QColor& lit)
{
    m_digits->show(state, lit);
}

void TFormMonitor2::showEvent(QShowEvent* event)
{
    DisplayWindow::showEvent(event);
    // A show raised inside PlaceDisplay is ignored; any other show places the window first.
    if (!m_placing)
        PlaceDisplay();
}

void TFormMonitor2::resizeEvent(QResizeEvent* event)
{
    DisplayWindow::resizeEvent(event);
    // Every resize lays out again, starting from the scale kept from the last layout.
    LayoutDisplay();
}
