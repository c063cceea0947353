/*
 * Builds the settings dialog by hand at fixed coordinates: light barriers and their contacts,
 * countdown, run count, display monitor, and the live page with its port. FillSettings() loads the
 * current values and remembers the port entry and run count to compare with later. ask() shows the
 * dialog modally, and chosen() reads the answer back. The live area grows and shrinks:
 * showLiveAddress() decides the address and the note, placeLiveRow() stacks whichever are visible,
 * and the buttons and the dialog's height follow. Every change of the live choice, the port or the
 * live state lays out the lower part again.
 */
#include "tcfgdialog.h"

#include "live/liveaddress.h"
#include "live/liveqrcode.h"
#include "platform/lineport.h"
#include "settings/monitorentries.h"
#include "timing/raceclock.h"
#include "timing/racecolours.h"
#include "ui/dialogrun.h"
#include "ui/elidingcombobox.h"
#include "ui/widgetstyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <algorithm>

namespace {

// Captions stand right-aligned in the 112 pixels that start at x 8, and controls start at x 126.
constexpr int CaptionLeft = 8;
constexpr int CaptionWidth = 112;
constexpr int ControlLeft = 126;
constexpr int ControlWidth = 91;
constexpr int RowHeight = 24;
constexpr int DialogWidth = 250;
// The live row starts at y 180; everything below it is placed by placeLiveRow().
constexpr int LiveRowTop = 180;
constexpr int ButtonsBelowRows = 38;
// The side of the QR code image, in pixels.
constexpr int LiveCodeSide = 132;
// What keeps the live page from phones, in a red that reads on the sky blue.
const QColor NoteRed(150, 0, 0);

// A tool tip shows text that looks like markup as markup; a device path is only ever text.
QString plainToolTip(const QString& text)
{
    // An empty text gives an empty tool tip, so no tip shows. Escaping keeps characters such as <
    // and & as written, and white-space:pre stops the tip from wrapping the text.
    return text.isEmpty() ? QString()
                          : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

TCfgDialog::TCfgDialog(std::uint32_t availablePorts, const LinePorts& ports, QWidget* parent)
    : QDialog(parent)
    , m_ports(ports)
{
    setObjectName(QStringLiteral("Cfg"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    // Above the audience windows, which stay on top of the main window; a title and a close button, no
    // minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    fillBackground(this, RaceColours::SkyBlue);
    setFont(arialFont(12));

    addCaption(QStringLiteral("LabelPort"), QStringLiteral("Lichtschranken:"), 12);
    cbPort = addList(QStringLiteral("cbPort"), {}, 12);
    LabelDevice = new QLabel(this);
    LabelDevice->setObjectName(QStringLiteral("LabelDevice"));
    LabelDevice->setTextFormat(Qt::PlainText);
    LabelDevice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Spans the whole width under the port list, for the device paths of the chosen entry.
    LabelDevice->setGeometry(CaptionLeft, 38, DialogWidth - 2 * CaptionLeft, 16);
    addCaption(QStringLiteral("LabelAlg"), QStringLiteral("Kontakten:"), 60);
    cbAlg = addList(QStringLiteral("cbAlg"), {QStringLiteral("Ein"), QStringLiteral("Aus")}, 60);
    addCaption(QStringLiteral("LabelTimer"), QStringLiteral("Timer:"), 90);
    seTimer = new QSpinBox(this);
    seTimer->setObjectName(QStringLiteral("seTimer"));
    seTimer->setRange(0, RaceClock::MaxCountdownLength);
    // A field left empty or unreadable counts as 0.
    seTimer->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    seTimer->setGeometry(ControlLeft, 90, ControlWidth, RowHeight);
    // The caption starts empty; FormCreate() sets its text.
    LabelLaufer = addCaption(QStringLiteral("LabelLaufer"), QString(), 120);
    cbLauf = addList(QStringLiteral("cbLauf"), {QStringLiteral("1"), QStringLiteral("2")}, 120);
    LabelMonitor = addCaption(QStringLiteral("LabelMonitor"), QStringLiteral("Multimonitor:"), 150);
    cbMonitor = addList(QStringLiteral("cbMonitor"), {}, 150);
    // The host must be known before addButtons() shows the live address for the first time.
    m_live.host = LiveAddress::host(LiveAddress::interfaces());
    addLiveRow();
    // The buttons come last, because showLiveAddress(), called from addButtons(), moves every push
    // button below the live area.
    addButtons();
    // Connected only after LabelDevice and cbAlg exist, which cbPortChange() uses, and before
    // FormCreate() fills the list.
    connect(cbPort, &QComboBox::currentIndexChanged, this, &TCfgDialog::cbPortChange);
    FormCreate(availablePorts);
}

void TCfgDialog::addButtons()
{
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setGeometry(38, 0, 80, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    cancel->setGeometry(132, 0, 80, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first layout, with the live choice still on "Aus": no address, no note, and the buttons
    // at 218.
    showLiveAddress();
}

void TCfgDialog::addLiveRow()
{
    addCaption(QStringLiteral("LabelLive"), QStringLiteral("Live-Seite:"), LiveRowTop);
    cbLive = new ElidingComboBox(this);
    cbLive->setObjectName(QStringLiteral("cbLive"));
    // Index 0 is off and 1 is on; showLiveAddress() and chosen() go by the index.
    cbLive->addItems({QStringLiteral("Aus"), QStringLiteral("Ein")});
    cbLive->setGeometry(ControlLeft, LiveRowTop, 50, RowHeight);
    seLivePort = new QSpinBox(this);
    seLivePort->setObjectName(QStringLiteral("seLivePort"));
    seLivePort->setRange(1, 65535);
    seLivePort->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    seLivePort->setToolTip(QStringLiteral("Port"));
    // The port box fills the rest of the row: 250 - 8 - 126 - 54 gives 62 pixels.
    seLivePort->setGeometry(ControlLeft + 54, LiveRowTop, DialogWidth - CaptionLeft - ControlLeft - 54,
                            RowHeight);
    LabelLiveAddress = new QLabel(this);
    LabelLiveAddress->setObjectName(QStringLiteral("LabelLiveAddress"));
    LabelLiveAddress->setTextFormat(Qt::PlainText);
    LabelLiveAddress->setAlignment(Qt::AlignCenter);
    // The address can be selected and copied with the mouse.
    LabelLiveAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelLiveAddress->setGeometry(CaptionLeft, LiveRowTop + 30, DialogWidth - 2 * CaptionLeft, 18);
    ImageLiveCode = new QLabel(this);
    ImageLiveCode->setObjectName(QStringLiteral("ImageLiveCode"));
    // Centred: (250 - 132) / 2 puts the code at x 59.
    ImageLiveCode->setGeometry((DialogWidth - LiveCodeSide) / 2, LiveRowTop + 52, LiveCodeSide, LiveCodeSide);
    ImageLiveCode->setAlignment(Qt::AlignCenter);
    LabelLiveNote = new QLabel(this);
    LabelLiveNote->setObjectName(QStringLiteral("LabelLiveNote"));
    LabelLiveNote->setTextFormat(Qt::PlainText);
    LabelLiveNote->setWordWrap(true);
    LabelLiveNote->setAlignment(Qt::AlignCenter);
    // Its top and height are set by placeLiveRow() at each layout.
    LabelLiveNote->setGeometry(CaptionLeft, 0, DialogWidth - 2 * CaptionLeft, RowHeight);
    fillBackground(LabelLiveNote, RaceColours::SkyBlue, NoteRed);
    // Both changes lay out the dialog again at once, so it shows what "OK" would give.
    connect(cbLive, &QComboBox::currentIndexChanged, this, &TCfgDialog::showLiveAddress);
    connect(seLivePort, &QSpinBox::valueChanged, this, &TCfgDialog::showLiveAddress);
}

void TCfgDialog::showLiveState(const LiveState& state)
{
    // The state holds the host, and a failure with the port it failed on; the layout is done again
    // with it.
    m_live = state;
    showLiveAddress();
}

void TCfgDialog::showLiveAddress()
{
    QString address;
    QString note;
    const int port = seLivePort->value();
    // With the page off, address and note stay empty, which hides everything below the row.
    if (cbLive->currentIndex() == 1) {
        // The port in force that failed says why; any other port is what "OK" would open.
        const bool failed = !m_live.failure.isEmpty() && port == m_live.failedPort;
        address = failed ? QString() : LiveAddress::url(m_live.host, static_cast<quint16>(port));
        // A failure comes before the loopback hint. When the host is the loopback, the hint fills
        // the note, and so no code is shown.
        note = failed                                 ? m_live.failure
               : m_live.host == LiveAddress::Loopback ? LiveAddress::loopbackHint()
                                                      : QString();
    }
    // For example, with the page off the rows take 0 pixels, so the buttons go to 218 and the
    // dialog is 252 high. With an address and a code the rows take 184 pixels, the buttons go to
    // 402, and the dialog is 436 high.
    const int buttonsTop = LiveRowTop + ButtonsBelowRows + placeLiveRow(address, note);
    // Every push button of the dialog moves, OK and Abbrechen alike.
    for (auto* button : findChildren<QPushButton*>())
        button->move(button->x(), buttonsTop);
    setFixedSize(DialogWidth, buttonsTop + 34);
}

int TCfgDialog::placeLiveRow(const QString& address, const QString& note)
{
    const int width = DialogWidth - 2 * CaptionLeft;
    // The first shown widget goes 30 below the row's top, and each next one 4 below the one
    // before.
    int next = LiveRowTop + 30;
    // If nothing is shown, bottom stays at the row's top and the result is 0.
    int bottom = LiveRowTop;
    const auto place = [&](QWidget* widget, bool shown, int height) {
        widget->setVisible(shown);
        // A hidden widget keeps its old place and takes no room.
        if (!shown)
            return;
        widget->move(widget->x(), next);
        widget->resize(widget->width(), height);
        bottom = next + height;
        next = bottom + 4;
    };
    LabelLiveAddress->setText(address);
    place(LabelLiveAddress, !address.isEmpty(), LabelLiveAddress->height());
    LabelLiveNote->setText(note);
    // The note is as high as its wrapped text needs at the full width of 234.
    place(LabelLiveNote, !note.isEmpty(), LabelLiveNote->heightForWidth(width));
    // A code only where a phone can follow it.
    const bool code = !address.isEmpty() && note.isEmpty();
    if (code) {
        // Whole pixels per module, for a camera held up to the screen.
        const LiveQrCode modules(address);
        // The image is made at the module size LiveQrCode gives for the 132-pixel side.
        ImageLiveCode->setPixmap(QPixmap::fromImage(modules.image(modules.pixelsFitting(LiveCodeSide))));
    }
    place(ImageLiveCode, code, LiveCodeSide);
    return bottom - LiveRowTop;
}

QLabel* TCfgDialog::addCaption(const QString& name, const QString& text, int y)
{
    auto* caption = new QLabel(text, this);
    caption->setObjectName(name);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setGeometry(CaptionLeft, y, CaptionWidth, RowHeight);
    return caption;
}

QComboBox* TCfgDialog::addList(const QString& name, const QStringList& entries, int y)
{
    auto* list = new ElidingComboBox(this);
    list->setObjectName(name);
    list->addItems(entries);
    list->setGeometry(ControlLeft, y, ControlWidth, RowHeight);
    return list;
}

void TCfgDialog::FormCreate(std::uint32_t availablePorts)
{
    LabelLaufer->setText(QStringLiteral("Läufe:"));
    const QStringList entries = PortChoice::entries(availablePorts);
    cbPort->addItems(entries);
    for (int index = 0; index < cbPort->count(); ++index)
        cbPort->setItemData(index, plainToolTip(devicesOf(cbPort->itemText(index))), Qt::ToolTipRole);
    // The list opens wide enough for every entry, the narrow box showing the chosen one.
    cbPort->view()->setMinimumWidth(cbPort->view()->sizeHintForColumn(0) + 8);
}

void TCfgDialog::FillSettings(const CfgSettings& current)
{
    // An entry not in the list gives -1 and no selection, and chosen() then leaves the ports
    // unset. Without ports, the entry of a default PortChoice is looked up.
    cbPort->setCurrentIndex(cbPort->findText(current.ports.value_or(PortChoice{}).entry()));
    // A run count of 1 selects "1", and 2 selects "2".
    cbLauf->setCurrentIndex(current.runCount - 1);
    cbAlg->setCurrentIndex(current.alg);
    // Kept for chosen(), in case cbAlg has no valid index.
    m_filledAlg = current.alg;
    // Called directly, because setCurrentIndex signals only when the index changes.
    cbPortChange();
    // This is the baseline that portChoiceChanged() compares against.
    m_oldPortIndex = cbPort->currentIndex();
    m_oldRunCount = current.runCount;
    seTimer->setValue(std::clamp(current.countdownLength, 0, RaceClock::MaxCountdownLength));
    // Only remembered here; FormShow() selects it once the monitors are listed.
    m_monitor = current.displayMonitor;
    seLivePort->setValue(current.livePort);
    cbLive->setCurrentIndex(current.liveOn ? 1 : 0);
    // Lays out the live area again with the filled values.
    showLiveAddress();
}

bool TCfgDialog::ask()
{
    // Centres the dialog on its parent.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    return DialogRun::exec(*this) == QDialog::Accepted;
}

CfgSettings TCfgDialog::chosen() const
{
    CfgSettings choice;
    // With no entry selected, the ports stay as a default CfgSettings has them.
    if (cbPort->currentIndex() >= 0)
        choice.ports = PortChoice::fromEntry(cbPort->currentText());
    choice.alg = cbAlg->currentIndex() >= 0 ? cbAlg->currentIndex() : m_filledAlg;
    choice.countdownLength = seTimer->value();
    choice.runCount = cbLauf->currentIndex() + 1;
    // An empty monitor list gives -1, which is stored as 0.
    choice.displayMonitor = std::max(cbMonitor->currentIndex(), 0);
    choice.liveOn = cbLive->currentIndex() == 1;
    choice.livePort = seLivePort->value();
    return choice;
}

bool TCfgDialog::portChoiceChanged() const
{
    return cbPort->currentIndex() != m_oldPortIndex;
}

bool TCfgDialog::runCountChanged() const
{
    return cbLauf->currentIndex() + 1 != m_oldRunCount;
}

void TCfgDialog::accept()
{
    // The countdown as the field reads now, also when "OK" came while it was being typed.
    seTimer->interpretText();
    // The port is read too, so a port that was typed but not yet committed still counts.
    seLivePort->interpretText();
    QDialog::accept();
}

void TCfgDialog::showEvent(QShowEvent* event)
{
    // The monitors are listed before the base class shows the dialog, so each opening shows the
    // monitors present at that moment.
    FormShow();
    QDialog::showEvent(event);
}

void TCfgDialog::FormShow()
{
    QList<QRect> monitors;
    for (const QScreen* monitor : QGuiApplication::screens())
        monitors.append(monitor->geometry());
    cbMonitor->clear();
    cbMonitor->addItems(MonitorEntries(monitors));
    cbMonitor->view()->setMinimumWidth(cbMonitor->view()->sizeHintForColumn(0) + 8);
    // With a single monitor there is nothing to choose, so the list and its caption are greyed
    // out.
    const bool choice = monitors.size() > 1;
    cbMonitor->setEnabled(choice);
    LabelMonitor->setEnabled(choice);
    // A monitor gone since the settings were read: the first one is offered.
    cbMonitor->setCurrentIndex(choice && m_monitor >= 0 && m_monitor < cbMonitor->count() ? m_monitor : 0);
}

void TCfgDialog::cbPortChange()
{
    // Contacts go with a port; without a chosen entry they stay as they are.
    cbAlg->setEnabled(cbPort->currentIndex() > 0);
    // The device text is cut in the middle to fit the label's width; the tool tip holds it whole.
    const QString devices = devicesOf(cbPort->currentText());
    LabelDevice->setText(
        LabelDevice->fontMetrics().elidedText(devices, Qt::ElideMiddle, LabelDevice->width()));
    LabelDevice->setToolTip(plainToolTip(devices));
}

QString TCfgDialog::devicesOf(const QString& entry) const
{
    const PortChoice choice = PortChoice::fromEntry(entry);
    // An entry whose start port is 0 has no devices, so its text is empty.
    if (choice.startPort == 0)
        return {};
    QString devices = m_ports.device(choice.startPort);
    // A stop port adds its device after " + ", so two devices read "A + B".
    if (choice.stopPort != 0)
        devices += QStringLiteral(" + ") + m_ports.device(choice.stopPort);
    return devices;
}
