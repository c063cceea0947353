/*
 * Builds the fixed-layout timing and entry area: the clock panel, the title line, the start-list
 * stepping controls, the runner's entry fields, the four command buttons and two barrier LEDs. The
 * widgets are created in the constructor's initializer list through small helpers that set the
 * name, geometry and defaults. The body then sets fonts, labels, tooltips and colours. Every
 * command button wraps one of the RaceCommands actions, so a button press triggers the same action
 * as any other use of that action.
 */
#include "timingarea.h"

#include "protocol/handicapfilter.h"
#include "protocol/singlelinevalidator.h"
#include "startlist/fittinglabel.h"
#include "startlist/startnumberbox.h"
#include "timing/clockpanel.h"
#include "timing/commandbutton.h"
#include "timing/led.h"
#include "timing/racecolours.h"
#include "ui/widgetstyle.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

// Each command button gets its RaceCommands action. The key text passed to addCommand only becomes
// the tooltip: no key is bound here.
TimingArea::TimingArea(const RaceCommands& commands, QWidget* parent)
    : QWidget(parent)
    , PanelTimer(new ClockPanel(this))
    , eZeile(addEdit(QStringLiteral("eZeile"), {50, 203, 319, 27}))
    , bDB(addToolButton(QStringLiteral("bDB"), QStringLiteral("\u2630"), {418, 6, 39, 45}))
    , sb1m(addToolButton(QStringLiteral("sb1m"), QStringLiteral("\u25C0"), {485, 5, 53, 27}))
    , LabelBase(new FittingLabel(QStringLiteral("0 von 0"), this))
    , sb1p(addToolButton(QStringLiteral("sb1p"), QStringLiteral("\u25B6"), {656, 5, 53, 27}))
    , cbStartN(new StartNumberBox(this))
    , eName(addEdit(QStringLiteral("eName"), {536, 36, 173, 30}))
    , eVerein(addEdit(QStringLiteral("eVerein"), {536, 68, 173, 30}))
    , eZeit(addEdit(QStringLiteral("eZeit"), {536, 100, 173, 30}))
    , bTimer(addCommand(QStringLiteral("bTimer"), QStringLiteral("TIMER"), QStringLiteral("F4"), Qt::black,
                        commands.mTimer, {395, 140, 103, 42}))
    , bElimineren(addCommand(QStringLiteral("bElimineren"), QStringLiteral("GESTÜRZT"), QStringLiteral("F11"),
                             Qt::black, commands.mElimineren, {536, 140, 172, 42}))
    , bSTART(addCommand(QStringLiteral("bSTART"), QStringLiteral("START"), QStringLiteral("F5"), Qt::white,
                        commands.mStart, {395, 186, 103, 42}))
    , bSTOP(addCommand(QStringLiteral("bSTOP"), QStringLiteral("STOPP"), QStringLiteral("F9"), Qt::white,
                       commands.mStop, {536, 186, 97, 42}))
    , bRESET(addCommand(QStringLiteral("bRESET"), QStringLiteral("00:00"), QStringLiteral("Alt+0"), Qt::white,
                        commands.mReset, {638, 186, 71, 42}))
    , Led1(new Led(this))
    , Led2(new Led(this))
{
    setObjectName(QStringLiteral("TimingArea"));
    // The height fits the lowest widgets: START, STOPP and RESET sit at y 186 with height 42,
    // ending at 228 of the 232 pixels.
    setFixedHeight(232);
    fillBackground(this, RaceColours::SkyBlue);
    setFont(arialFont(19, true));

    PanelTimer->move(1, 1);
    bDB->setToolTip(QStringLiteral("Startliste öffnen"));
    // addToolButton creates buttons disabled; the start-list button is the only one enabled here.
    bDB->setEnabled(true);
    QLabel* title = addLabel(QStringLiteral("Titel:"), 3, 205);
    // The title and its field use the normal weight, while the rest of the area keeps the bold
    // 19-point font.
    title->setFont(arialFont(19, false));
    eZeile->setFont(arialFont(19, false));

    LabelBase->setObjectName(QStringLiteral("LabelBase"));
    LabelBase->setGeometry(536, 5, 121, 28);
    LabelBase->setAlignment(Qt::AlignCenter);
    LabelBase->setFont(arialFont(16, true));
    // Starts as "0 von 0" and disabled.
    LabelBase->setEnabled(false);
    // In the entry area the page keys step through the start list.
    addStepKey(sb1m, Qt::Key_PageUp, QStringLiteral("Voriger Läufer (Bild auf)"));
    // Both keys work only while their step button is enabled, because QAbstractButton::click does
    // nothing on a disabled button.
    addStepKey(sb1p, Qt::Key_PageDown, QStringLiteral("Nächster Läufer (Bild ab)"));

    addLabel(QStringLiteral("Nr.:"), 376, 46);
    cbStartN->setObjectName(QStringLiteral("cbStartN"));
    cbStartN->setGeometry(378, 68, 79, 30);
    QLabel* nameLabel = addLabel(QStringLiteral("Läufer:"), 468, 40);
    nameLabel->setObjectName(QStringLiteral("LabName"));
    addLabel(QStringLiteral("Ort:"), 499, 72);
    addLabel(QStringLiteral("Vorgabezeit:"), 416, 104);
    new HandicapFilter(eZeit);

    // The barrier LEDs show only while their port is open.
    Led1->setObjectName(QStringLiteral("Led1"));
    Led1->setToolTip(QStringLiteral("START-LS gesperrt"));
    Led1->move(376, 199);
    Led1->hide();
    Led2->setObjectName(QStringLiteral("Led2"));
    Led2->setToolTip(QStringLiteral("STOPP-LS gesperrt"));
    Led2->move(516, 199);
    Led2->hide();

    // Each command button gets the face colour it shows while enabled; RESET's caption is "00:00".
    bTimer->setEnabledFace(RaceColours::TimerYellow);
    bSTART->setEnabledFace(RaceColours::StartGreen);
    bSTOP->setEnabledFace(RaceColours::StopRed);
    bRESET->setEnabledFace(RaceColours::ResetBlack);
}

// With WidgetWithChildrenShortcut, the key fires only while focus is in this area or one of its
// children, so Page Up and Page Down elsewhere, as in the protocol grid, keep their own meaning.
void TimingArea::addStepKey(QToolButton* step, Qt::Key key, const QString& hint)
{
    step->setToolTip(hint);
    auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, step, &QToolButton::click);
}

// The label is placed at the given point and sized to its text by adjustSize, so no width is
// needed.
QLabel* TimingArea::addLabel(const QString& text, int x, int y)
{
    auto* label = new QLabel(text, this);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Every entry field gets a SingleLineValidator parented to the field.
QLineEdit* TimingArea::addEdit(const QString& name, const QRect& geometry)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setValidator(new SingleLineValidator(edit));
    return edit;
}

// Created disabled and with a pointing-hand cursor; the caller enables what should be usable.
QToolButton* TimingArea::addToolButton(const QString& name, const QString& text, const QRect& geometry)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(false);
    return button;
}

// The hint becomes the tooltip; the action decides what a press does.
CommandButton* TimingArea::addCommand(const QString& name, const QString& caption, const QString& hint,
                                      const QColor& captionColour, QAction* command, const QRect& geometry)
{
    auto* button = new CommandButton(caption, captionColour, command, this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setGeometry(geometry);
    return button;
}
