// The settings dialog "Einstellungen" on the real main window, with fake line ports under the offscreen
// platform. Run twice by ctest: on the default single screen, and on two screens for the twoMonitors…
// cases.
#include "app/livecodebutton.h"
#include "app/livefeed.h"
#include "app/tcfgdialog.h"
#include "app/widgetdialogs.h"
#include "display/audiencedisplays.h"
#include "display/tformmonitor1.h"
#include "display/tformmonitor2.h"
#include "display/tformmonitor3.h"
#include "formdriver.h"
#include "freeport.h"
#include "protocol/protocolgrid.h"
#include "qrreader.h"
#include "temporaryprogram.h"
#include "timing/led.h"
#include "timing/racecolours.h"
#include "ui/dialogrun.h"
#include "ui/elidingcombobox.h"

#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// The texts of every item in index order, so tests can compare a whole list at once.
QStringList entries(const QComboBox* list)
{
    QStringList texts;
    for (int index = 0; index < list->count(); ++index)
        texts.append(list->itemText(index));
    return texts;
}

// What the dialog showed when it opened, before the test touched it.
struct Shown
{
    // Every entry of cbPort in order.
    QStringList ports;
    QString port; // the selected entry; empty for none
    // Whether cbAlg could be used; in the test data it is enabled only while a barrier port is
    // configured.
    bool algEnabled = false;
    QString alg;
    // Stays -1 only until notice reads seTimer.
    int countdown = -1;
    // cbLauf's current text, the number of runs.
    QString runs;
    // cbMonitor's entries, each in the form "index=(x,y)-(width,height)".
    QStringList monitors;
    QString monitor;
    // Whether cbMonitor could be used; with one screen it is disabled.
    bool monitorEnabled = false;
    // Whether the monitor list's caption label is enabled.
    bool monitorCaptionEnabled = false;
};

using Action = std::function<void(TCfgDialog&)>;

// Controls are looked up by object name. A name the dialog lacks ends the whole run with qFatal
// instead of a null dereference later.
template <typename T> T* control(TCfgDialog& dialog, const QString& name)
{
    T* found = dialog.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// The operator picks an entry of one of the dialog's lists.
Action select(const QString& list, const QString& entry)
{
    // The list and entry are copied into the action, so it can be stored in test data and run
    // later.
    return [list, entry](TCfgDialog& dialog) {
        auto* box = control<QComboBox>(dialog, list);
        const int index = box->findText(entry);
        // A data row naming an entry the dialog does not offer stops the run instead of silently
        // selecting nothing.
        if (index < 0)
            qFatal("no entry %s in %s", qPrintable(entry), qPrintable(list));
        box->setCurrentIndex(index);
    };
}

// The operator types into the countdown field, replacing what stood there.
Action typeCountdown(const QString& text)
{
    return [text](TCfgDialog& dialog) {
        auto* field = control<QSpinBox>(dialog, u"seTimer"_s);
        field->setFocus();
        // Select all and Delete empty the field first, so the typed text replaces the old value.
        // An empty text leaves the field empty, which the "emptied field counts as 0" row relies
        // on.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    };
}

// The operator pastes into the emptied countdown field.
Action pasteCountdown(const QString& text)
{
    return [text](TCfgDialog& dialog) {
        // Typing an empty text focuses and empties the field, so the paste lands in an empty field
        // with the focus.
        typeCountdown(QString())(dialog);
        QGuiApplication::clipboard()->setText(text);
        // Ctrl+V pastes the clipboard text into the focused spin box, so it is checked as a paste
        // and not key by key.
        QTest::keyClick(control<QSpinBox>(dialog, u"seTimer"_s), Qt::Key_V, Qt::ControlModifier);
    };
}

// The operator types the live page's port.
Action typeLivePort(int number)
{
    // Unlike typeCountdown, this does not press Delete: the typed digits replace the selection.
    return [number](TCfgDialog& dialog) {
        auto* port = control<QSpinBox>(dialog, u"seLivePort"_s);
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, QString::number(number));
    };
}

// What the live page's row shows below its choice: the address, the note and whether a code is there
// (with what it reads).
struct LiveRow
{
    // cbLive's current text.
    QString choice;
    // Empty while its label is hidden.
    QString address;
    QString note;
    // The text read back from the QR code image; empty while the image is hidden.
    QString code;
};

LiveRow liveRow(TCfgDialog& dialog)
{
    const auto shownText = [&](const QString& name) {
        const auto* label = control<QLabel>(dialog, name);
        // Hidden labels count as empty, so a test compares against QString() without checking
        // visibility as well.
        return label->isVisible() ? label->text() : QString();
    };
    // The code is checked by what a reader decodes from its rendered pixels, not by any stored
    // string.
    auto* code = control<QLabel>(dialog, u"ImageLiveCode"_s);
    return {control<QComboBox>(dialog, u"cbLive"_s)->currentText(), shownText(u"LabelLiveAddress"_s),
            shownText(u"LabelLiveNote"_s),
            code->isVisible() ? readQrCode(code->grab().toImage()) : QString()};
}

// Runs the actions in list order on the same open dialog.
Action all(const QList<Action>& actions)
{
    return [actions](TCfgDialog& dialog) {
        for (const Action& action : actions)
            action(dialog);
    };
}

// Ways to close the dialog.
void pressEnter(TCfgDialog& dialog)
{
    // The key goes to the focused control, as a real key press would, so Return reaches bOK as the
    // default button. With no focused control it goes to the dialog.
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
}
void pressEscape(TCfgDialog& dialog)
{
    // Escape rejects the dialog, so nothing chosen is applied.
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
}
void clickCancel(TCfgDialog& dialog)
{
    // Clicking bCancel ("Abbrechen").
    QTest::mouseClick(control<QPushButton>(dialog, u"bCancel"_s), Qt::LeftButton);
}
void closeFrame(TCfgDialog& dialog)
{
    // close() stands for closing the window frame.
    dialog.close();
}

} // namespace

// Each test opens the settings through configure on a freshly started main window. The
// single-screen and two-screen cases skip on the other screen count.
class TestCfgDialog : public QObject
{
    Q_OBJECT

private:
    // Made new for each test in init and dropped in cleanup, so every test starts with fresh
    // program files.
    std::unique_ptr<TemporaryProgram> m_program;
    // Replaced by each start, which destroys the window built before.
    std::unique_ptr<FormDriver> m_driver;
    // Empty until configure's timer has seen the dialog. Its having a value is configure's result.
    std::optional<Shown> m_shown;

    // The program starts with these ports present and these lines in its settings file.
    FormDriver& start(const QSet<int>& ports, const QByteArray& settings = {})
    {
        // Settings are written only when given; otherwise the files stay as TemporaryProgram left
        // them.
        if (!settings.isEmpty())
            m_program->writeSettings(settings);
        m_driver = std::make_unique<FormDriver>();
        // The present ports must be set before the window is built, because the port probe runs as
        // the window starts.
        m_driver->ports.present = ports;
        m_driver->start(m_program->files());
        return *m_driver;
    }
    TFormMain& form() { return *m_driver->form; }
    // The same TCfgDialog object is reused at every opening; dialogLooksAsDesigned checks this.
    TCfgDialog* cfg() { return m_driver->child<TCfgDialog>(u"Cfg"_s); }
    LightBarriers& barriers() { return form().lightBarriers(); }
    // The port number configured for one barrier; 0 means none, as in the data's none rows.
    int port(int tag) { return barriers().portNumber(tag); }
    // Whether the LED widget is shown.
    bool ledShown(const QString& name) { return m_driver->child<Led>(name)->isVisible(); }

    // Opens the settings by Alt+E (or the button) and, once the real dialog shows, notes what it shows,
    // lets choose set its controls and closes it (Enter: "OK"). It never stays open, so no test hangs.
    // False when the dialog did not open.
    bool configure(const Action& choose, const Action& close = pressEnter, bool byButton = false)
    {
        // Cleared first, so a result from an earlier opening cannot count as this one.
        m_shown.reset();
        // The shortcut key is sent to the focused widget, so the main window must be the active
        // one.
        activate(&form()); // the operator works in the main window
        // A zero-interval timer fires from every event loop, including the modal loop of the
        // dialog, so its handler runs while the key press or click below has not yet returned.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            TCfgDialog* dialog = cfg();
            // Ticks before the dialog shows are ignored. m_shown keeps the handler from acting
            // twice.
            if (!dialog->isVisible() || m_shown)
                return;
            answer.stop();
            // Noted before choose, so Shown holds what the dialog showed at opening, not the
            // test's changes.
            m_shown = notice(*dialog);
            choose(*dialog);
            close(*dialog);
            // A close action that left the dialog open is followed by reject, so the modal loop
            // always ends and the test cannot hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Started before the key press, because the key press only returns once the dialog is
        // closed.
        answer.start(0);
        if (byButton)
            QTest::mouseClick(m_driver->child<QToolButton>(u"bCFG"_s), Qt::LeftButton);
        else
            m_driver->key(Qt::Key_E, Qt::AltModifier);
        // So the test's next key press reaches the main window.
        activate(&form());
        // When the dialog never showed, for example because bCFG is disabled, the handler never
        // filled m_shown and the result is false.
        return m_shown.has_value();
    }

    static Shown notice(TCfgDialog& dialog)
    {
        Shown shown;
        auto* ports = control<QComboBox>(dialog, u"cbPort"_s);
        shown.ports = entries(ports);
        // Index -1 means no entry selected, shown as an empty string, as in the data rows where
        // shownEntry is empty.
        shown.port = ports->currentIndex() >= 0 ? ports->currentText() : QString();
        shown.algEnabled = control<QComboBox>(dialog, u"cbAlg"_s)->isEnabled();
        shown.alg = control<QComboBox>(dialog, u"cbAlg"_s)->currentText();
        shown.countdown = control<QSpinBox>(dialog, u"seTimer"_s)->value();
        shown.runs = control<QComboBox>(dialog, u"cbLauf"_s)->currentText();
        auto* monitors = control<QComboBox>(dialog, u"cbMonitor"_s);
        shown.monitors = entries(monitors);
        shown.monitor = monitors->currentText();
        shown.monitorEnabled = monitors->isEnabled();
        shown.monitorCaptionEnabled = control<QLabel>(dialog, u"LabelMonitor"_s)->isEnabled();
        return shown;
    }

    // The offscreen platform leaves a closed dialog the focus window; a window manager would not.
    static void activate(QWidget* window)
    {
        window->activateWindow();
        // qWaitFor's default timeout applies. A window that never gets focus stops the run,
        // because the key presses that follow would go astray.
        if (!QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); }))
            qFatal("%s did not become active", qPrintable(window->objectName()));
    }

    QColor digitColour(int number)
    {
        // The colour in which the seven-segment digit "DigitN" is painted.
        return m_driver->child<SevenSegmentDigit>(u"Digit%1"_s.arg(number))->colour();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set once, before any window is built, so every test sees German texts.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QApplication::setApplicationName(u"Quendrel"_s);
    }
    // Each test gets its own temporary program folders.
    void init() { m_program = std::make_unique<TemporaryProgram>(); }
    void cleanup()
    {
        // The window goes first, then the folders it was using.
        m_driver.reset();
        m_program.reset();
    }

    void dialogLooksAsDesigned()
    {
        // Ports 1 and 3 present and no settings: the list offers Keine, COM1, COM3 and their pair,
        // and Keine is selected.
        FormDriver& app = start({1, 3});
        TCfgDialog* dialog = cfg();
        // The dialog exists as the window's hidden child before it is first opened.
        QVERIFY(!dialog->isVisible());
        QVERIFY(configure([&](TCfgDialog& shown) {
            QCOMPARE(shown.windowTitle(), u"Einstellungen"_s);
            // A minimum size equal to the maximum size means the dialog cannot be resized.
            QCOMPARE(shown.minimumSize(), shown.maximumSize());
            QCOMPARE(shown.palette().color(QPalette::Window), RaceColours::SkyBlue);
            // Centred, up to the frames around the two windows.
            QVERIFY((shown.geometry().center() - app.form->geometry().center()).manhattanLength() <= 4);
            // It holds the operator's other input back, as a modal dialog does.
            QCOMPARE(DialogRun::openDialog(), &shown);
        }));
        // Captions of the five rows, compared by text.
        for (const auto& [caption, text] :
             {std::pair{u"LabelPort"_s, u"Lichtschranken:"_s}, std::pair{u"LabelAlg"_s, u"Kontakten:"_s},
              std::pair{u"LabelTimer"_s, u"Timer:"_s}, std::pair{u"LabelLaufer"_s, u"Läufe:"_s},
              std::pair{u"LabelMonitor"_s, u"Multimonitor:"_s}})
            QCOMPARE(control<QLabel>(*dialog, caption)->text(), text);
        // Every input control has the same width, 91 pixels.
        for (const QString& name : {u"cbPort"_s, u"cbAlg"_s, u"seTimer"_s, u"cbLauf"_s, u"cbMonitor"_s})
            QCOMPARE(control<QWidget>(*dialog, name)->width(), 91);
        // The pair entry "COM1+COM3" follows the single ports it joins.
        QCOMPARE(m_shown->ports, (QStringList{u"Keine"_s, u"COM1"_s, u"COM3"_s, u"COM1+COM3"_s}));
        QCOMPARE(m_shown->port, u"Keine"_s);
        // Defaults with no settings file: a countdown of 10 and 2 runs.
        QCOMPARE(m_shown->countdown, 10);
        QCOMPARE(m_shown->runs, u"2"_s);
        QCOMPARE(entries(control<QComboBox>(*dialog, u"cbAlg"_s)), (QStringList{u"Ein"_s, u"Aus"_s}));
        QCOMPARE(control<QSpinBox>(*dialog, u"seTimer"_s)->maximum(), 9999);
        // bOK is the default button, which is why pressEnter means "OK".
        QVERIFY(control<QPushButton>(*dialog, u"bOK"_s)->isDefault());
        QCOMPARE(control<QPushButton>(*dialog, u"bCancel"_s)->text(), u"Abbrechen"_s);
        // The same dialog at every opening, by the button as by Alt+E.
        QVERIFY(configure([](TCfgDialog&) {}, pressEnter, true));
        // Still the same object after a second opening.
        QCOMPARE(cfg(), dialog);
    }

    // The port list from what the probe found, the entry chosen, and what "OK" does with the ports.
    void portChoice_data()
    {
        // The port numbers the fake probe finds.
        QTest::addColumn<QList<int>>("present");
        // Settings file lines written before start; empty writes nothing.
        QTest::addColumn<QByteArray>("settings");
        // The cbPort entries expected at opening.
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("shownEntry"); // empty: none selected
        // Whether cbAlg was enabled at opening.
        QTest::addColumn<bool>("algEnabled");
        QTest::addColumn<QString>("choice"); // empty: left as it is
        // The cbAlg entry to pick; empty leaves it unchanged.
        QTest::addColumn<QString>("contacts");
        QTest::addColumn<QList<int>>("numbers"); // ComPort1, ComPort2 afterwards
        QTest::addColumn<QList<int>>("openPorts");
        // barriers().alg() after "OK". In these rows "Ein" gives 0 and "Aus" gives 1.
        QTest::addColumn<int>("alg");
        // How often ComPortOpen and ComPortClose were emitted, in that order.
        QTest::addColumn<QList<int>>("opensCloses");

        // Both barriers without a port.
        const QList<int> none{0, 0};
        // No port found: only Keine, cbAlg disabled, nothing opened or closed.
        QTest::newRow("no port found")
            << QList<int>{} << QByteArray() << QStringList{u"Keine"_s} << u"Keine"_s << false << QString()
            << QString() << none << QList<int>{} << 0 << QList<int>{0, 0};
        // The pair offered is the first two found, 1 and 3, never 3 and 4. Choosing it opens two
        // ports and closes none, and "Aus" gives alg 1.
        QTest::newRow("ports 1, 3, 4: the pair")
            << QList<int>{1, 3, 4} << QByteArray()
            << QStringList{u"Keine"_s, u"COM1"_s, u"COM3"_s, u"COM1+COM3"_s, u"COM4"_s} << u"Keine"_s << false
            << u"COM1+COM3"_s << u"Aus"_s << QList<int>{1, 3} << QList<int>{1, 3} << 1 << QList<int>{2, 0};
        // A two-digit number still forms a single entry; the stop barrier stays at 0.
        QTest::newRow("two-digit port")
            << QList<int>{12} << QByteArray() << QStringList{u"Keine"_s, u"COM12"_s} << u"Keine"_s << false
            << u"COM12"_s << u"Ein"_s << QList<int>{12, 0} << QList<int>{12} << 0 << QList<int>{1, 0};
        // Leaving COM1 for Keine closes one port, and alg keeps the 1 from the settings, since
        // cbAlg is not touched.
        QTest::newRow("COM1 to Keine keeps Alg")
            << QList<int>{1} << QByteArray("Port1=1\nPort2=0\nAlg=1\n") << QStringList{u"Keine"_s, u"COM1"_s}
            << u"COM1"_s << true << u"Keine"_s << QString() << none << QList<int>{} << 1 << QList<int>{0, 1};
        // Only the contacts change, so no port is opened or closed, and alg goes from 0 to 1.
        QTest::newRow("unchanged entry: contacts only")
            << QList<int>{1, 3} << QByteArray("Port1=1\nPort2=0\nAlg=0\n")
            << QStringList{u"Keine"_s, u"COM1"_s, u"COM3"_s, u"COM1+COM3"_s} << u"COM1"_s << true << QString()
            << u"Aus"_s << QList<int>{1, 0} << QList<int>{1} << 1 << QList<int>{0, 0};
        // The start barrier moves from 1 to 3: one close, one open.
        QTest::newRow("single barrier moves")
            << QList<int>{1, 3} << QByteArray("Port1=1\nPort2=0\nAlg=0\n")
            << QStringList{u"Keine"_s, u"COM1"_s, u"COM3"_s, u"COM1+COM3"_s} << u"COM1"_s << true << u"COM3"_s
            << QString() << QList<int>{3, 0} << QList<int>{3} << 0 << QList<int>{1, 1};
        // Port 1 and port 3 configured, while the only pair offered is COM1+COM2.
        QTest::newRow("ports not among the entries")
            << QList<int>{1, 2, 3} << QByteArray("Port1=1\nPort2=3\nAlg=1\n")
            << QStringList{u"Keine"_s, u"COM1"_s, u"COM2"_s, u"COM1+COM2"_s, u"COM3"_s} << QString() << false
            << QString() << QString() << QList<int>{1, 3} << QList<int>{1, 3} << 1 << QList<int>{0, 0};
        // No entry is selected at first, because 1 and 3 are not the offered pair. Choosing
        // COM1+COM2 closes 1 and 3 and opens 1 and 2, so port 1 is reopened: 2 opens, 2 closes,
        // and "Ein" gives alg 0.
        QTest::newRow("no entry, then one chosen")
            << QList<int>{1, 2, 3} << QByteArray("Port1=1\nPort2=3\nAlg=1\n")
            << QStringList{u"Keine"_s, u"COM1"_s, u"COM2"_s, u"COM1+COM2"_s, u"COM3"_s} << QString() << false
            << u"COM1+COM2"_s << u"Ein"_s << QList<int>{1, 2} << QList<int>{1, 2} << 0 << QList<int>{2, 2};
    }

    void portChoice()
    {
        QFETCH(QList<int>, present);
        QFETCH(QByteArray, settings);
        QFETCH(QString, choice);
        QFETCH(QString, contacts);
        FormDriver& app = start(QSet<int>(present.begin(), present.end()), settings);
        QSignalSpy opened(&form().barrierPorts(), &BarrierPorts::ComPortOpen);
        QSignalSpy closed(&form().barrierPorts(), &BarrierPorts::ComPortClose);
        // The start port's fake object before "OK" (null when none was open), kept so a port that
        // was not reopened can be shown to be the very same object.
        FakeLinePort* startPortBefore = app.ports.openPort(port(LightBarriers::StartBarrier));

        // Only the cells that are not empty become actions; the other controls are left as the
        // dialog showed them.
        QList<Action> actions;
        if (!choice.isEmpty())
            actions.append(select(u"cbPort"_s, choice));
        if (!contacts.isEmpty())
            actions.append(select(u"cbAlg"_s, contacts));
        QVERIFY(configure(all(actions)));

        QTEST(m_shown->ports, "list");
        QTEST(m_shown->port, "shownEntry");
        QTEST(m_shown->algEnabled, "algEnabled");
        QTEST((QList<int>{port(LightBarriers::StartBarrier), port(LightBarriers::StopBarrier)}), "numbers");
        QList<int> open;
        // Every number up to LinePorts::HighestNumber is checked, so a port opened outside the
        // expected ones would show up.
        for (int number = 1; number <= LinePorts::HighestNumber; ++number) {
            if (app.ports.openPort(number))
                open.append(number);
        }
        QTEST(open, "openPorts");
        QTEST(barriers().alg(), "alg");
        QTEST((QList<int>{int(opened.size()), int(closed.size())}), "opensCloses");
        // Each LED is shown exactly while its barrier's port is open.
        QCOMPARE(ledShown(u"Led1"_s), form().barrierPorts().isOpen(LightBarriers::StartBarrier));
        QCOMPARE(ledShown(u"Led2"_s), form().barrierPorts().isOpen(LightBarriers::StopBarrier));
        // Only checked when something was open before and no signal fired.
        if (opened.isEmpty() && closed.isEmpty() && startPortBefore)
            QCOMPARE(app.ports.openPort(port(LightBarriers::StartBarrier)), startPortBefore);
        QVERIFY(app.dialogs.questions.isEmpty()); // the runs stayed
    }

    // A chosen port that fails to open keeps its number, its LED hidden.
    void chosenPortThatFailsKeepsItsNumber()
    {
        // Ports 1 and 3 are found at start.
        FormDriver& app = start({1, 3});
        app.ports.present.remove(3); // unplugged after the probe
        QVERIFY(configure(select(u"cbPort"_s, u"COM3"_s)));
        // The chosen number stays even though the port did not open.
        QCOMPARE(port(LightBarriers::StartBarrier), 3);
        QVERIFY(!form().barrierPorts().isOpen(LightBarriers::StartBarrier));
        QVERIFY(!ledShown(u"Led1"_s));
        // The next opening still selects COM3, although that port is not open.
        QVERIFY(configure([](TCfgDialog&) {}));
        QCOMPARE(m_shown->port, u"COM3"_s);
    }

    // The entries stay the port names; the operator sees the devices behind them, as text only.
    void devicesShownBesideTheEntries()
    {
        // Ports 1 and 3 from the settings match the offered pair, so COM1+COM3 is selected at
        // opening.
        start({1, 3}, "Port1=1\nPort2=3\n");
        QVERIFY(configure([](TCfgDialog&) {}));
        auto* ports = control<QComboBox>(*cfg(), u"cbPort"_s);
        QCOMPARE(ports->currentText(), u"COM1+COM3"_s);
        // The label joins the two devices with " + "; the fakes put COM1 and COM3 on /dev/ttyS0
        // and /dev/ttyS2.
        QCOMPARE(control<QLabel>(*cfg(), u"LabelDevice"_s)->text(), u"/dev/ttyS0 + /dev/ttyS2"_s);
        // Each port entry's tool tip names its device; Keine has no tool tip.
        QVERIFY(ports->itemData(1, Qt::ToolTipRole).toString().contains(u"/dev/ttyS0"_s));
        QCOMPARE(ports->itemData(0, Qt::ToolTipRole).toString(), QString());

        // The window is rebuilt with one port whose device path contains markup characters.
        m_driver.reset();
        m_driver = std::make_unique<FormDriver>();
        m_driver->ports.present = {1};
        m_driver->ports.devices.setDevice(1, u"/dev/<b>x</b>&amp;"_s);
        m_driver->start(m_program->files());
        // Escape, so the selection is only looked at, never applied.
        QVERIFY(configure(select(u"cbPort"_s, u"COM1"_s), pressEscape));
        auto* device = control<QLabel>(*cfg(), u"LabelDevice"_s);
        // The label shows plain text, so the markup in the path appears as typed instead of being
        // rendered.
        QCOMPARE(device->textFormat(), Qt::PlainText);
        QCOMPARE(device->text(), u"/dev/<b>x</b>&amp;"_s);
        // The tool tip is escaped instead: each "<" becomes "&lt;", and the "&" of "&amp;" becomes
        // "&amp;amp;".
        QVERIFY(control<QComboBox>(*cfg(), u"cbPort"_s)
                    ->itemData(1, Qt::ToolTipRole)
                    .toString()
                    .contains(u"/dev/&lt;b&gt;x&lt;/b&gt;&amp;amp;"_s));
    }

    // Runs 2 → 1: "Lauf" heads column 5 and the new-protocol question follows, also with "Neu" disabled.
    void runsChanged_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<bool>("answer");
        // With two timed runners, the answer Nein keeps them.
        QTest::newRow("Nein keeps the rows") << true << false;
        QTest::newRow("Ja clears the protocol") << true << true;
        // Without rows "Neu" (sbCLS) is disabled, and the question is still asked.
        QTest::newRow("empty protocol, Neu disabled") << false << true;
    }

    void runsChanged()
    {
        QFETCH(bool, withRows);
        QFETCH(bool, answer);
        FormDriver& app = start({});
        if (withRows) {
            // Runner 1 runs 44500 ticks and runner 2 runs 46000, both with handicap 45.
            app.timeRun(u"1"_s, u"Anna"_s, u"45"_s, 44500);
            app.timeRun(u"2"_s, u"Berta"_s, u"45"_s, 46000);
        }
        // "Neu" is enabled exactly when the protocol has rows.
        QCOMPARE(app.child<QToolButton>(u"sbCLS"_s)->isEnabled(), withRows);
        auto* grid = app.child<ProtocolGrid>(u"SortGrid1"_s);
        // The one answer the scripted dialogs give to the question that follows.
        app.dialogs.yesNoAnswers = {answer};
        QVERIFY(configure(select(u"cbLauf"_s, u"1"_s)));

        QCOMPARE(m_shown->runs, u"2"_s);
        // The same question is asked in every row, also with an empty protocol.
        QCOMPARE(app.dialogs.questions,
                 QStringList{u"Haben Sie das Protokoll gespeichert und/oder wollen Sie ein Neues öffnen?"_s});
        QCOMPARE(form().protocol().runCount(), 1);
        QCOMPARE(app.table().headerText(Lauf1), u"Lauf"_s);
        // Row 0 is empty after Ja, or when there never were rows.
        QCOMPARE(app.table().isRowEmpty(0), !withRows || answer);
        if (withRows && !answer) {
            QVERIFY(app.table().findRow(Laeufer, u"Berta"_s) >= 0);
            // The run columns stay until the window lays its columns out next.
            QVERIFY(!grid->isColumnHidden(Lauf1));
            // Resizing the window makes it lay out its columns again.
            form().resize(form().width() + 20, form().height());
        }
        // QTRY waits while the event loop runs, since the layout happens after the resize event.
        QTRY_VERIFY(grid->isColumnHidden(Lauf1));
        QVERIFY(grid->isColumnHidden(Lauf2));

        // Back to two runs; unchanged runs ask nothing.
        app.dialogs.yesNoAnswers = {false};
        QVERIFY(configure(select(u"cbLauf"_s, u"2"_s)));
        QCOMPARE(app.table().headerText(Lauf1), u"Lauf1"_s);
        // Going back asked a second time, and an opening that keeps the run count asks nothing
        // more.
        QCOMPARE(app.dialogs.questions.size(), 2);
        QVERIFY(configure([](TCfgDialog&) {}));
        QCOMPARE(app.dialogs.questions.size(), 2);
    }

    // The countdown length set to 0 and to 15 with the clock at rest.
    void countdownLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("timerShown");
        QTest::addColumn<QString>("upperDigits");
        QTest::addColumn<QColor>("secondsColour");
        // 0 hides the timer button and leaves the digits at 000000 in white.
        QTest::newRow("0: no countdown") << u"0"_s << false << u"000000"_s << RaceColours::White;
        // Of the upper digits 3 to 8, digits 5 and 6 show the seconds: 15 reads "001500", with the
        // seconds in countdown red.
        QTest::newRow("15 s") << u"15"_s << true << u"001500"_s << RaceColours::CountdownRed;
        // An emptied field gives the same result as typing 0.
        QTest::newRow("emptied field counts as 0") << QString() << false << u"000000"_s << RaceColours::White;
    }

    void countdownLength()
    {
        QFETCH(QString, typed);
        QFETCH(bool, timerShown);
        FormDriver& app = start({});
        QVERIFY(configure(typeCountdown(typed)));
        // The dialog opened showing the default of 10.
        QCOMPARE(m_shown->countdown, 10);
        CommandButton* timer = app.button(u"bTimer"_s);
        QCOMPARE(timer->isVisible(), timerShown);
        QCOMPARE(timer->isEnabled(), timerShown);
        // The button is painted timer yellow only while the countdown is armed.
        QCOMPARE(timer->palette().color(QPalette::Button) == RaceColours::TimerYellow, timerShown);
        QCOMPARE(form().raceClock().CountdownArmed(), timerShown);
        QTEST(app.upperDigits(), "upperDigits");
        QTEST(digitColour(6), "secondsColour");
        QTEST(digitColour(8), "secondsColour");
        if (timerShown)
            QCOMPARE(digitColour(5), RaceColours::CountdownRed);
        QCOMPARE(digitColour(3), RaceColours::Dim); // the minute digits stay dim
        QCOMPARE(digitColour(4), RaceColours::Dim);
        // With the countdown armed the focus is on the timer button, otherwise on START.
        QCOMPARE(form().focusWidget(), timerShown ? timer : app.button(u"bSTART"_s));

        // F4 starts the countdown only when one is armed; otherwise the clock stays Ready.
        app.key(Qt::Key_F4);
        QCOMPARE(form().raceClock().state(), timerShown ? ClockState::Countdown : ClockState::Ready);
    }

    // The countdown field takes a number of 0 to 9999 only; what is no number counts as 0.
    void countdownFieldKeepsItsRange_data()
    {
        QTest::addColumn<Action>("entry");
        QTest::addColumn<int>("length");
        // A fifth digit is not accepted, so 99999 leaves 9999.
        QTest::newRow("a fifth digit") << typeCountdown(u"99999"_s) << 9999;
        // The minus sign is dropped and the digits remain.
        QTest::newRow("minus sign") << typeCountdown(u"-7"_s) << 7;
        // Letters are dropped, and the digits that remain give 15.
        QTest::newRow("letters") << typeCountdown(u"x1y5"_s) << 15;
        // A pasted text with a TAB inside leaves the field empty, which counts as 0, while
        // trailing line-end characters are dropped and 15 stays.
        QTest::newRow("pasted with a TAB") << pasteCountdown(u"1\t5"_s) << 0;
        QTest::newRow("pasted with a line end") << pasteCountdown(u"15\r\n"_s) << 15;
        // A number far beyond 9999 pasted whole also gives 0, not the 9999 that typing gives.
        QTest::newRow("pasted huge") << pasteCountdown(u"4294967311"_s) << 0;
    }

    void countdownFieldKeepsItsRange()
    {
        QFETCH(Action, entry);
        start({});
        QVERIFY(configure(entry));
        // The length the race clock holds after "OK".
        QTEST(form().raceClock().countdownLength(), "length");
    }

    // "Abbrechen", Esc or closing the frame after every control was changed: nothing changes.
    // The sixth row turns the live page on and sets its port; while "Ein" is chosen the dialog shows the
    // address and its QR code. "OK" keeps the choice for the settings file, Esc drops it.
    void livePageRow()
    {
        start({});
        // Defaults: the live page off, on port 8080.
        QCOMPARE(form().settings().liveOn, false);
        QCOMPARE(form().settings().livePort, 8080);
        QString shownAddress;
        bool codeShown = false;
        bool hiddenWhenOff = false;
        const Action turnOn = [&](TCfgDialog& dialog) {
            auto* address = control<QLabel>(dialog, u"LabelLiveAddress"_s);
            // Taken before "Ein" is chosen: while the page is off, neither the address nor the
            // code is shown.
            hiddenWhenOff = address->isHidden() && control<QLabel>(dialog, u"ImageLiveCode"_s)->isHidden();
            select(u"cbLive"_s, u"Ein"_s)(dialog);
            auto* port = control<QSpinBox>(dialog, u"seLivePort"_s);
            port->setFocus();
            port->selectAll();
            // The selection is typed over, so the port reads 9090 and not 8080 with digits added.
            QTest::keyClicks(port, u"9090"_s);
            shownAddress = address->isVisible() ? address->text() : QString();
            // A code image is present once "Ein" is chosen.
            codeShown = !control<QLabel>(dialog, u"ImageLiveCode"_s)->pixmap().isNull();
        };
        QVERIFY(configure(turnOn));
        QVERIFY(hiddenWhenOff);
        // The address shown while the dialog is open already carries the new port.
        QVERIFY2(shownAddress.startsWith(u"http://"_s) && shownAddress.endsWith(u":9090/"_s),
                 qPrintable(shownAddress));
        QVERIFY(codeShown);
        // "OK" applied both choices at once.
        QCOMPARE(form().settings().liveOn, true);
        QCOMPARE(form().settings().livePort, 9090);

        // "Aus" dropped by Escape: the page stays on.
        QVERIFY(configure(select(u"cbLive"_s, u"Aus"_s), pressEscape));
        QCOMPARE(form().settings().liveOn, true);
        // Closing the window writes the settings file, which is read back below.
        QVERIFY(form().close());
        const QSettings file(m_program->files().settingsFile, QSettings::IniFormat);
        QCOMPARE(file.value(u"Live/Ein"_s).toInt(), 1);
        QCOMPARE(file.value(u"Live/Port"_s).toInt(), 9090);
    }

    // A port another program holds: every "OK" tries it and says why in German; reopened, the dialog
    // shows the reason with neither address nor code, and the header has no code. Freed, the port opens.
    void liveFailedStartSaysWhy()
    {
        QTcpServer other;
        // Port 0 lets the system pick a free port, which this server then holds for the test.
        QVERIFY(other.listen(QHostAddress::Any, 0));
        const int port = other.serverPort();
        FormDriver& app = start({});
        // "OK" tries to serve on the held port and fails.
        QVERIFY(configure(all({select(u"cbLive"_s, u"Ein"_s), typeLivePort(port)})));
        QVERIFY(!form().live().isServing());
        QCOMPARE(app.dialogs.messages.size(), 1);
        const QString taken = u"Port %1 ist schon belegt."_s.arg(port);
        QVERIFY2(app.dialogs.messages[0].contains(taken), qPrintable(app.dialogs.messages[0]));
        auto* button = app.child<LiveCodeButton>(u"bLive"_s);
        // The header's code button stays hidden while the page is not serving.
        QVERIFY(button->isHidden());

        LiveRow shown;
        // Reopening and closing with Enter is another "OK", which retries the held port.
        QVERIFY(configure([&](TCfgDialog& dialog) { shown = liveRow(dialog); }));
        QCOMPARE(shown.choice, u"Ein"_s);
        // The note starts with the same German reason the message gave.
        QVERIFY2(shown.note.startsWith(taken), qPrintable(shown.note));
        QCOMPARE(shown.address, QString());
        QCOMPARE(shown.code, QString());
        // The retry produced a second, identical message.
        QCOMPARE(app.dialogs.messages.size(), 2);
        QCOMPARE(app.dialogs.messages[1], app.dialogs.messages[0]);
        // Another port chosen in the dialog is what "OK" would open.
        QVERIFY(configure(typeLivePort(port + 1), [&](TCfgDialog& dialog) {
            shown = liveRow(dialog);
            pressEscape(dialog);
        }));
        QVERIFY2(shown.address.endsWith(u":%1/"_s.arg(port + 1)) && shown.note.isEmpty(),
                 qPrintable(shown.note));

        // With the port free, the next "OK" serves without a new message.
        other.close();
        QVERIFY(configure([](TCfgDialog&) {}));
        QVERIFY(form().live().isServing());
        QCOMPARE(app.dialogs.messages.size(), 2);
        QVERIFY(button->isVisible());
        QVERIFY(configure([&](TCfgDialog& dialog) { shown = liveRow(dialog); }, pressEscape));
        // The dialog's address is the one the page serves on, and the code reads exactly that.
        QCOMPARE(shown.address, form().live().address());
        QCOMPARE(shown.code, shown.address);
        QCOMPARE(shown.note, QString());
    }

    // On no network the header and the dialog say that phones can't reach the page yet, and no code leads
    // a phone to itself. The laptop joins a WLAN, or its address changes while the dialog is open: within
    // seconds every code reads the new address.
    void liveAddressFollowsTheLaptop()
    {
        // A port nobody holds, so the page starts serving already at program start.
        const quint16 port = freePort();
        FormDriver& app = start({}, "[Live]\nEin=1\nPort=" + QByteArray::number(port) + "\n");
        // Shared with the watch, which may still read it while the window closes after the test.
        const auto interfaces = std::make_shared<QList<LiveAddress::Candidate>>(
            QList<LiveAddress::Candidate>{{u"lo"_s, QHostAddress(u"127.0.0.1"_s)}});
        // The live page's interface list now comes from the shared list, which the test changes
        // below.
        form().live().addresses().setSource([interfaces] { return *interfaces; });
        auto* button = app.child<LiveCodeButton>(u"bLive"_s);
        QVERIFY(button->isVisible());
        // Only the loopback address is known, so the header button flags this in its tool tip.
        QVERIFY(button->onlyLoopback());
        QVERIFY2(button->toolTip().contains(u"Handys erreichen die Seite erst"_s),
                 qPrintable(button->toolTip()));
        LiveRow shown;
        QVERIFY(configure([&](TCfgDialog& dialog) { shown = liveRow(dialog); }, pressEscape));
        // The loopback address is shown as text, but no code is offered for it.
        QCOMPARE(shown.address, u"http://127.0.0.1:%1/"_s.arg(port));
        QVERIFY2(shown.note.startsWith(u"Nur 127.0.0.1"_s), qPrintable(shown.note));
        QCOMPARE(shown.code, QString());

        // Joining a WLAN appears as a second interface in the list.
        interfaces->append({u"wlan0"_s, QHostAddress(u"192.168.1.20"_s)});
        const QString joined = u"http://192.168.1.20:%1/"_s.arg(port);
        // The watch reads the list at intervals, so two intervals is enough for the new address to
        // show.
        QTRY_COMPARE_WITH_TIMEOUT(button->address(), joined, 2 * LiveAddressWatch::IntervalMs);
        QVERIFY(!button->onlyLoopback());
        // A click opens the large code; Escape closes it, and largeCode then returns null.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->largeCode() && button->largeCode()->isVisible());
        QCOMPARE(readQrCode(button->largeCode()->grab().toImage()), joined);
        QTest::keyClick(button->largeCode(), Qt::Key_Escape);
        QTRY_VERIFY(!button->largeCode());
        // Audience window 2 shows the code too.
        form().displays().mModus1Click(2);
        QCOMPARE(readQrCode(form().displays().window2()->grab().toImage()), joined);
        // Hidden again so the audience window does not stay over the dialog that follows.
        form().displays().hideAll();

        const QString moved = u"http://10.0.0.7:%1/"_s.arg(port);
        LiveRow followed;
        const Action moveWhileOpen = [&](TCfgDialog& dialog) {
            shown = liveRow(dialog);
            // The address changes while the dialog is open.
            interfaces->last().address = QHostAddress(u"10.0.0.7"_s);
            // Judged by the test once the dialog is closed.
            static_cast<void>(QTest::qWaitFor([&] { return liveRow(dialog).address == moved; },
                                              2 * LiveAddressWatch::IntervalMs));
            followed = liveRow(dialog);
        };
        QVERIFY(configure(moveWhileOpen, pressEscape));
        // The code at opening read the WLAN address; the later row read the moved one.
        QCOMPARE(shown.code, joined);
        QCOMPARE(followed.address, moved);
        QCOMPARE(followed.code, moved);
        QCOMPARE(followed.note, QString());
        QCOMPARE(button->address(), moved);
        // Address changes raise no message.
        QCOMPARE(app.dialogs.messages, QStringList{});
    }

    void discardChangesNothing_data()
    {
        QTest::addColumn<Action>("close");
        // Three ways to close without "OK".
        QTest::newRow("Abbrechen") << Action(clickCancel);
        QTest::newRow("Esc") << Action(pressEscape);
        QTest::newRow("frame closed") << Action(closeFrame);
    }

    void discardChangesNothing()
    {
        QFETCH(Action, close);
        // Starts with COM1 and alg 0, which the dialog shows as "Ein".
        FormDriver& app = start({1, 3}, "Port1=1\nPort2=0\nAlg=0\n");
        QSignalSpy opened(&form().barrierPorts(), &BarrierPorts::ComPortOpen);
        QSignalSpy closed(&form().barrierPorts(), &BarrierPorts::ComPortClose);
        const QString digits = app.upperDigits();
        // Every control is changed, so any of them leaking through would show below.
        QList<Action> everything{select(u"cbPort"_s, u"COM1+COM3"_s), select(u"cbAlg"_s, u"Aus"_s),
                                 typeCountdown(u"0"_s), select(u"cbLauf"_s, u"1"_s)};
        // The monitor list can only be changed when a second screen is offered.
        if (QGuiApplication::screens().size() > 1)
            everything.append(select(u"cbMonitor"_s, u"1=(1920,0)-(1280,1024)"_s));
        QVERIFY(configure(all(everything), close));
        QVERIFY(!cfg()->isVisible());

        QCOMPARE(port(LightBarriers::StartBarrier), 1);
        QCOMPARE(port(LightBarriers::StopBarrier), 0);
        QCOMPARE(barriers().alg(), 0);
        // No port was opened or closed.
        QCOMPARE(opened.size() + closed.size(), 0);
        QCOMPARE(form().raceClock().countdownLength(), 10);
        // The 10 s countdown is still armed.
        QVERIFY(app.button(u"bTimer"_s)->isVisible());
        QCOMPARE(app.upperDigits(), digits);
        // Still 2 runs, and no new-protocol question was asked.
        QCOMPARE(form().protocol().runCount(), 2);
        QCOMPARE(app.table().headerText(Lauf1), u"Lauf1"_s);
        QVERIFY(app.dialogs.questions.isEmpty());
        QCOMPARE(form().settings().monitor, 0);
        QVERIFY(!form().displays().window1()->isVisible());
        // The next opening shows the settings in force again.
        QVERIFY(configure([](TCfgDialog&) {}, pressEscape));
        QCOMPARE(m_shown->port, u"COM1"_s);
        QCOMPARE(m_shown->alg, u"Ein"_s);
        QCOMPARE(m_shown->countdown, 10);
        QCOMPARE(m_shown->runs, u"2"_s);
    }

    void oneMonitorDefaultDisabled()
    {
        // Only meaningful on one screen; ctest also runs this file with two screens.
        if (QGuiApplication::screens().size() != 1)
            QSKIP("runs on one screen");
        // Monitor=0 is written explicitly, so this is also what a single screen does with that
        // setting.
        start({}, "Port1=0\nPort2=0\nAlg=0\nLeft=10\nTop=10\nWidth=724\nHeight=534\nSound=0\nMonitor=0\n");
        QVERIFY(configure([](TCfgDialog&) {}));
        // The only entry is "Default", and the list and its caption are disabled.
        QCOMPARE(m_shown->monitors, QStringList{u"Default"_s});
        QCOMPARE(m_shown->monitor, u"Default"_s);
        QVERIFY(!m_shown->monitorEnabled);
        QVERIFY(!m_shown->monitorCaptionEnabled);
        QCOMPARE(form().settings().monitor, 0);
        QVERIFY(!form().displays().window1()->isVisible());
    }

    // The clock not at rest: Alt+E does not open the dialog, as its button is disabled.
    void clockRunningNoDialog()
    {
        FormDriver& app = start({});
        // F5 starts a run, which disables bCFG.
        app.key(Qt::Key_F5);
        QVERIFY(!app.child<QToolButton>(u"bCFG"_s)->isEnabled());
        // Alt+E then opens nothing, so configure returns false.
        QVERIFY(!configure([](TCfgDialog&) {}));
        app.ticks.advance(5000);
        // After F9 stops the run the clock is still not at rest.
        app.key(Qt::Key_F9);
        QVERIFY(!configure([](TCfgDialog&) {}));
        // Alt+0 (RESET) brings the clock to rest, and the dialog opens again.
        app.key(Qt::Key_0, Qt::AltModifier);
        QVERIFY(configure([](TCfgDialog&) {}));
    }

    // A barrier starts a run while the dialog is open: "OK" applies all but arming the countdown, which
    // waits for RESET; the run goes on undisturbed.
    void barrierStartsARunWhileOpen()
    {
        FormDriver& app = start({1}, "Port1=1\nPort2=0\nAlg=0\n");
        // The LED click arms the start barrier, shown by its green LED.
        barriers().LedClick(LightBarriers::StartBarrier);
        QVERIFY(barriers().isLedGreen(LightBarriers::StartBarrier));
        QVERIFY(configure([&](TCfgDialog& dialog) {
            // The barrier's DSR line changes at tick 1500 while the dialog is open, which starts
            // the run.
            app.ports.openPort(1)->change(ModemLine::Dsr, 1500);
            typeCountdown(u"15"_s)(dialog);
            select(u"cbLauf"_s, u"1"_s)(dialog);
        }));
        QCOMPARE(form().raceClock().state(), ClockState::Running);
        // The run started at the barrier's tick.
        QCOMPARE(form().raceClock().StartTick(), 1500u);
        // The new length of 15 is taken, but arming it waits for RESET.
        QVERIFY(!form().raceClock().CountdownArmed());
        QCOMPARE(form().raceClock().countdownLength(), 15);
        QCOMPARE(form().protocol().runCount(), 1);
        QVERIFY(form().barrierPorts().isOpen(LightBarriers::StartBarrier));
        // 12340 ticks after the start reads 12.34 s, shown as "001234".
        app.ticks.set(1500 + 12340);
        QTRY_COMPARE(app.upperDigits(), u"001234"_s);
        // Not a countdown, so the seconds stay white.
        QCOMPARE(digitColour(6), RaceColours::White);
        app.key(Qt::Key_F9);
        QCOMPARE(form().raceClock().runTime(), 12340);
        // RESET arms the countdown, and the digits show 15 s as "001500".
        app.key(Qt::Key_0, Qt::AltModifier);
        QVERIFY(form().raceClock().CountdownArmed());
        QCOMPARE(app.upperDigits(), u"001500"_s);
    }

    // What the dialog chose is what shutdown writes and the next start reads.
    void choicesWrittenAtShutdownAndReadAtStart()
    {
        const bool twoMonitors = QGuiApplication::screens().size() > 1;
        FormDriver& app = start({1, 3});
        // Nein to the question the runs change asks.
        app.dialogs.yesNoAnswers = {false};
        QList<Action> choices{select(u"cbPort"_s, u"COM1+COM3"_s), select(u"cbAlg"_s, u"Aus"_s),
                              typeCountdown(u"15"_s), select(u"cbLauf"_s, u"1"_s)};
        if (twoMonitors)
            choices.append(select(u"cbMonitor"_s, u"1=(1920,0)-(1280,1024)"_s));
        QVERIFY(configure(all(choices)));
        // Closing the window is the shutdown that writes the settings file.
        QVERIFY(form().close());

        const QSettings file(m_program->files().settingsFile, QSettings::IniFormat);
        // The pair gives Port1=1 and Port2=3, "Aus" gives Alg=1, and the monitor is the index of
        // the chosen screen.
        for (const auto& [name, value] :
             {std::pair{"Port1", 1}, std::pair{"Port2", 3}, std::pair{"Alg", 1}, std::pair{"Timer", 15},
              std::pair{"Lauf", 1}, std::pair{"Monitor", twoMonitors ? 1 : 0}})
            QCOMPARE(file.value(QString::fromLatin1(name)).toInt(), value);

        // A new window on the same files, so it reads what was just written.
        start({1, 3});
        QCOMPARE(port(LightBarriers::StartBarrier), 1);
        QCOMPARE(port(LightBarriers::StopBarrier), 3);
        QVERIFY(form().barrierPorts().isOpen(LightBarriers::StopBarrier));
        QVERIFY(configure([](TCfgDialog&) {}, pressEscape));
        QCOMPARE(m_shown->port, u"COM1+COM3"_s);
        QCOMPARE(m_shown->alg, u"Aus"_s);
        QCOMPARE(m_shown->countdown, 15);
        QCOMPARE(m_shown->runs, u"1"_s);
        // On one screen the monitor list offers only "Default".
        QCOMPARE(m_shown->monitor, twoMonitors ? u"1=(1920,0)-(1280,1024)"_s : u"Default"_s);
    }

    // Monitor 1 chosen: window 1 comes into view there, and the next opening selects it.
    void twoMonitorsChooseTheAudienceMonitor()
    {
        // The two-screen case only; the single-screen run skips it.
        if (QGuiApplication::screens().size() != 2)
            QSKIP("runs on two screens (tst_cfgdialog_two_monitors)");
        FormDriver& app = start({});
        TFormMonitor1* one = form().displays().window1();
        QVERIFY(!one->isVisible());
        app.dialogs.yesNoAnswers = {false};
        // Runs set to 1 as well, to check window 3's layout below; Nein answers the question.
        QVERIFY(configure(
            all({select(u"cbMonitor"_s, u"1=(1920,0)-(1280,1024)"_s), select(u"cbLauf"_s, u"1"_s)})));
        // The entries read "index=(x,y)-(width,height)": "1=(1920,0)-(1280,1024)" is the 1280x1024
        // screen at x 1920, the same rectangle window 1 then takes.
        QCOMPARE(m_shown->monitors, (QStringList{u"0=(0,0)-(1920,1080)"_s, u"1=(1920,0)-(1280,1024)"_s}));
        QCOMPARE(m_shown->monitor, u"0=(0,0)-(1920,1080)"_s);
        QVERIFY(m_shown->monitorEnabled);
        QVERIFY(m_shown->monitorCaptionEnabled);
        QCOMPARE(form().settings().monitor, 1);
        QVERIFY(one->isVisible());
        QCOMPARE(one->geometry(), QRect(1920, 0, 1280, 1024));
        QVERIFY(!form().displays().window2()->isVisible());
        // Window 3, placed there too, lays out its top ten for one run: no total column.
        const auto* topTen = form().displays().window3()->findChild<QTableView*>(u"SortGrid1"_s);
        // With one run the top-ten table hides its total column, column 4.
        QVERIFY(topTen->isColumnHidden(4));
        QVERIFY(configure([](TCfgDialog&) {}, pressEscape));
        QCOMPARE(m_shown->monitor, u"1=(1920,0)-(1280,1024)"_s);
    }

    // Back to monitor 0 with window 3 on view: all three cover monitor 0, window 3 stays on view and is
    // laid out for it; Esc then hides it.
    void twoMonitorsBackToTheFirst()
    {
        if (QGuiApplication::screens().size() != 2)
            QSKIP("runs on two screens (tst_cfgdialog_two_monitors)");
        // Monitor=1 from the settings, so the audience windows start on the second screen.
        start({}, "Port1=0\nPort2=0\nAlg=0\nLeft=10\nTop=10\nWidth=724\nHeight=534\nSound=0\nMonitor=1\n");
        // Window 3 is shown on the second screen first.
        form().displays().mModus1Click(3);
        TFormMonitor3* three = form().displays().window3();
        QVERIFY(three->isVisible());
        QCOMPARE(three->geometry(), QRect(1920, 0, 1280, 1024));
        QVERIFY(configure(select(u"cbMonitor"_s, u"0=(0,0)-(1920,1080)"_s)));
        QCOMPARE(form().settings().monitor, 0);
        const QRect first(0, 0, 1920, 1080);
        QVERIFY(three->isVisible());
        // Windows 1, 2 and 3 all take the first screen's whole rectangle.
        QCOMPARE(three->geometry(), first);
        QCOMPARE(form().displays().window1()->geometry(), first);
        QCOMPARE(form().displays().window2()->geometry(), first);
        const auto* table = three->findChild<QWidget*>(u"SortGrid1"_s);
        // The table inside window 3 takes the window's new width of 1920.
        QCOMPARE(table->width(), 1920);
        // Escape must reach window 3 itself.
        activate(three);
        QTest::keyClick(three, Qt::Key_Escape);
        QVERIFY(!three->isVisible());
    }

    // With one monitor and audience window 1 over the main window, every dialog comes up above it (the
    // audience windows stay on top) and has the focus; once it is closed, F5 starts a run.
    void dialogsComeUpAboveTheAudienceWindow_data()
    {
        QTest::addColumn<QString>("dialog");
        // One row per kind of dialog, named by the row's own text.
        for (const QString& dialog : {u"Einstellungen"_s, u"message"_s, u"question"_s, u"open"_s, u"save"_s})
            QTest::newRow(qPrintable(dialog)) << dialog;
    }
    void dialogsComeUpAboveTheAudienceWindow()
    {
        QFETCH(QString, dialog);
        start({});
        // Alt+1 shows audience window 1 over the main window.
        m_driver->key(Qt::Key_1, Qt::AltModifier);
        TFormMonitor1* audience = m_driver->form->displays().window1();
        QVERIFY(audience->isVisible());
        QVERIFY(audience->windowFlags() & Qt::WindowStaysOnTopHint);
        activate(audience);

        bool onTop = false;
        QTimer answer;
        // Like configure's timer: it waits for the open modal dialog and acts inside its loop.
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = DialogRun::openDialog();
            if (!modal || !modal->isVisible())
                return;
            answer.stop();
            // Both are needed: the dialog must stay on top and must become the active window
            // within qWaitFor's default time.
            onTop = (modal->windowFlags() & Qt::WindowStaysOnTopHint) &&
                    QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; });
            // Rejecting ends the modal loop, so the call below returns.
            qobject_cast<QDialog*>(modal)->reject();
        });
        answer.start(0);
        WidgetDialogs dialogs(m_driver->form.get());
        // Each branch blocks until the timer has rejected the dialog.
        if (dialog == u"Einstellungen")
            QTest::keyClick(audience, Qt::Key_E, Qt::AltModifier);
        else if (dialog == u"message")
            dialogs.showError(u"Das Zeitband kann nicht geschrieben werden."_s);
        else if (dialog == u"question")
            dialogs.askYesNo(u"Beenden?"_s);
        else if (dialog == u"open")
            dialogs.askOpenFile(m_program->files().programDir, u"Textdatei (*.txt)"_s, QString());
        else
            dialogs.askSaveFile(m_program->files().programDir, u"liste"_s, {u"Textdatei (*.txt)"_s}, 1);
        QVERIFY(onTop);

        activate(audience);
        // A key pressed in the audience window still starts the run, showing that the closed
        // dialog left nothing blocking input.
        QTest::keyClick(audience, Qt::Key_F5);
        QCOMPARE(form().raceClock().state(), ClockState::Running);
    }

    // After "belegt" the remedy works: the port freed, the same entry chosen again and "OK" opens it; an
    // open port is not disturbed.
    void busyPortOpensWhenChosenAgain()
    {
        FormDriver& app = start({5, 7});
        // Port 5 refuses to open with EBUSY.
        app.ports.refusals = {{5, EBUSY}};
        QVERIFY(configure(select(u"cbPort"_s, u"COM5"_s)));
        // The number is kept, with the LED hidden.
        QCOMPARE(port(LightBarriers::StartBarrier), 5);
        QVERIFY(!ledShown(u"Led1"_s));
        QCOMPARE(app.dialogs.messages.size(), 1);
        // The message contains "belegt".
        QVERIFY2(app.dialogs.messages[0].contains(u"belegt"_s), qPrintable(app.dialogs.messages[0]));

        app.ports.refusals.clear();
        // An "OK" that leaves the entry unchanged still opens the port that had failed.
        QVERIFY(configure([](TCfgDialog&) {}));
        QCOMPARE(m_shown->port, u"COM5"_s);
        QVERIFY(ledShown(u"Led1"_s));
        FakeLinePort* opened = app.ports.openPort(5);
        QVERIFY(opened);
        QVERIFY(configure([](TCfgDialog&) {}));
        // A further "OK" leaves the open port alone: the same fake object, not a reopened one.
        QCOMPARE(app.ports.openPort(5), opened);
    }

    // Two port numbers that name one device are our own conflict, not another program's: the dialog says
    // so, start-up stays silent; the stop barrier stays off, the start barrier works.
    void bothBarriersOnOneDevice()
    {
        const QString device = m_program->path(u"ttyUSB-both"_s);
        // The file makes the device path exist.
        QFile(device).open(QIODevice::WriteOnly);
        FormDriver& app = start({5, 7});
        app.ports.devices.setDevice(5, device);
        // Both port numbers lead to the same device.
        app.ports.devices.setDevice(7, device);
        QVERIFY(configure(select(u"cbPort"_s, u"COM5+COM7"_s)));
        QVERIFY(app.ports.openPort(5));
        // Only the start barrier's port opens.
        QVERIFY(!app.ports.openPort(7));
        // The message may come later from the event loop, hence the polling.
        QTRY_COMPARE(app.dialogs.messages.size(), 1);
        // The message names the shared device, and it must not be mistaken for the "belegt"
        // message about a port another program holds.
        QVERIFY2(app.dialogs.messages[0].contains(u"dasselbe Gerät"_s) &&
                     app.dialogs.messages[0].contains(device) &&
                     !app.dialogs.messages[0].contains(u"belegt"_s),
                 qPrintable(app.dialogs.messages[0]));

        m_driver.reset();
        m_driver = std::make_unique<FormDriver>();
        m_driver->ports.present = {5, 7};
        m_driver->ports.devices.setDevice(5, device);
        m_driver->ports.devices.setDevice(7, device);
        // The next start reads both numbers on the same device from the settings.
        m_program->writeSettings("Port1=5\nPort2=7\nAlg=0\n");
        m_driver->start(m_program->files());
        // A short wait gives any delayed message the chance to appear before the check.
        QTest::qWait(20);
        QCOMPARE(m_driver->dialogs.messages, QStringList{});
        QCOMPARE(port(LightBarriers::StartBarrier), 5);
        // At start the stop barrier loses its number.
        QCOMPARE(port(LightBarriers::StopBarrier), 0);
        QVERIFY(m_driver->ports.openPort(5));
    }

    // The closed lists show their entry whole where it fits, else cut in the middle with the whole entry as
    // tool tip; the frame offers neither minimise nor maximise.
    void closedListsShowTheirWholeEntry()
    {
        start({1, 3});
        QStringList shown;
        QVERIFY(configure(
            [&](TCfgDialog& dialog) {
                // A customised frame with neither minimise nor maximise hints.
                QVERIFY(dialog.windowFlags().testFlag(Qt::CustomizeWindowHint));
                QVERIFY(
                    !(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
                // The pair is chosen, so cbPort shows its longest entry.
                select(u"cbPort"_s, u"COM1+COM3"_s)(dialog);
                for (const QString& name : {u"cbPort"_s, u"cbMonitor"_s}) {
                    // A null result means the list is not an ElidingComboBox.
                    auto* box = qobject_cast<ElidingComboBox*>(control<QComboBox>(dialog, name));
                    QVERIFY(box);
                    const QString whole = box->currentText();
                    QVERIFY(!whole.isEmpty());
                    // The style option is set up as for painting the box, so subControlRect gives
                    // the width actually left for the text.
                    QStyleOptionComboBox option;
                    option.initFrom(box);
                    option.editable = box->isEditable();
                    const int field =
                        box->style()
                            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
                            .width();
                    // Whatever is drawn fits the field.
                    QVERIFY2(box->fontMetrics().horizontalAdvance(box->shownText()) <= field,
                             qPrintable(box->shownText()));
                    if (box->shownText() != whole) {
                        // A shortened text holds the ellipsis character, and the whole entry is
                        // the tool tip.
                        QVERIFY2(box->shownText().contains(QChar(0x2026)), qPrintable(box->shownText()));
                        QCOMPARE(box->toolTip(), whole);
                    }
                    shown += box->shownText();
                }
            },
            pressEscape));
        // Both lists were checked.
        QCOMPARE(shown.size(), 2);
    }
};

// Creates the QApplication and runs every private slot; the screen count comes from how ctest
// starts the program.
QTEST_MAIN(TestCfgDialog)
#include "tst_cfgdialog.moc"
