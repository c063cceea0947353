/*
 * Qt Test suite for the main timing window, driven through a FormDriver that owns the form and a
 * manual tick source the form reads its time from. init rewinds the ticks to 1000 and starts a
 * fresh form over a new temporary program folder, and cleanup destroys both. Each test presses
 * keys or mouse buttons, advances the ticks by hand, and then checks the clock state, which
 * buttons are enabled and focused, the seven-segment digits and the protocol table. The German
 * locale set once in initTestCase is why every time is compared with a decimal comma, as in
 * "12,45".
 */
#include "formdriver.h"
#include "protocol/columnlayout.h"
#include "protocol/protocolgrid.h"
#include "temporaryprogram.h"
#include "timing/commandbutton.h"
#include "timing/racecolours.h"
#include "timing/sevensegmentdigit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

class TestFormMain : public QObject
{
    Q_OBJECT

private:
    // Declared before m_ticks, so the driver is fully built when the reference below binds to its
    // tick source.
    FormDriver m_driver;
    std::unique_ptr<TemporaryProgram> m_program;
    // The same source the form reads, so advance and set move the form's clock without any real
    // waiting.
    ManualTickSource& m_ticks = m_driver.ticks;

    // These helpers only forward to the driver, so the tests read as operator actions.
    template <typename T> T* child(const QString& name) { return m_driver.child<T>(name); }
    CommandButton* button(const QString& name) { return m_driver.button(name); }
    QString upperDigits() { return m_driver.upperDigits(); }
    QString lowerDigits() { return m_driver.lowerDigits(); }
    void enterRunner(const QString& number, const QString& name, const QString& handicap)
    {
        m_driver.enterRunner(number, name, handicap);
    }
    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_driver.key(keyCode, modifiers);
    }
    const ProtocolTable& table() { return m_driver.table(); }
    TFormMain* form() { return m_driver.form.get(); }

    // Enabled buttons of the state table, as a word: TIMER START STOPP RESET GESTÜRZT settings.
    QString enabledButtons()
    {
        // Each button adds '1' when enabled and '0' when not, in the order of the comment above;
        // "110001" means that only TIMER, START and the settings button can be pressed.
        QString word;
        for (const QString& name : {u"bTimer"_s, u"bSTART"_s, u"bSTOP"_s, u"bRESET"_s, u"bElimineren"_s})
            word += button(name)->isEnabled() ? u'1' : u'0';
        word += child<QToolButton>(u"bCFG"_s)->isEnabled() ? u'1' : u'0';
        return word;
    }
    // The Button role of the palette is the face colour that the tests compare with the
    // RaceColours constants.
    QColor face(const QString& name) { return button(name)->palette().color(QPalette::Button); }

private Q_SLOTS:
    void initTestCase()
    {
        // Times in the table, in eZeit and in the messages are formatted for this locale, which is
        // why they are compared as "45,00".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QApplication::setApplicationName(u"Quendrel"_s);
    }

    void init()
    {
        // Each test starts at tick 1000, so an F5 pressed before any advance records 1000 as the
        // start tick.
        m_ticks.set(1000);
        m_program = std::make_unique<TemporaryProgram>();
        m_driver.start(m_program->files());
    }

    void cleanup()
    {
        // The form is destroyed before the temporary program, so it never outlives the folder that
        // its files are in.
        m_driver.form.reset();
        m_program.reset();
    }

    void startsReadyWithTheCountdownShown()
    {
        QCOMPARE(form()->windowTitle(), u"Quendrel 4.6"_s);
        QCOMPARE(form()->minimumSize(), QSize(724, 534));
        // In the ready state only TIMER, START and the settings button can be pressed.
        QCOMPARE(enabledButtons(), u"110001"_s);
        QCOMPARE(face(u"bTimer"_s), RaceColours::TimerYellow);
        QCOMPARE(face(u"bSTART"_s), RaceColours::StartGreen);
        // The upper display shows the armed countdown of 10,00 s, in the format worked through in
        // fullCycleByKeys.
        QCOMPARE(upperDigits(), u"001000"_s);
        QCOMPARE(child<SevenSegmentDigit>(u"Digit5"_s)->colour(), RaceColours::CountdownRed);
        QCOMPARE(child<SevenSegmentDigit>(u"Digit4"_s)->colour(), RaceColours::Dim);
        QCOMPARE(child<SevenSegmentDigit>(u"Digit19"_s)->colour(), RaceColours::Dim);
        QCOMPARE(table().headerText(Lauf1), u"Lauf1"_s);
        auto* grid = child<ProtocolGrid>(u"SortGrid1"_s);
        // The expected widths come from ProtocolColumnWidths given the grid's current viewport
        // width, so the check holds for any window size.
        const ColumnWidths widths = ProtocolColumnWidths(grid->viewport()->width(), 2);
        QVERIFY(!grid->isColumnHidden(Laeufer));
        QCOMPARE(grid->columnWidth(Laeufer), widths[Laeufer]);
        QCOMPARE(grid->columnWidth(Ort), widths[Ort]);
    }

    void fullCycleByKeys()
    {
        enterRunner(u"7"_s, u"Sepp Huber"_s, u"45"_s);
        key(Qt::Key_F5);
        // Nothing was advanced before F5, so the run starts at the tick that init set.
        QCOMPARE(form()->raceClock().state(), ClockState::Running);
        QCOMPARE(form()->raceClock().StartTick(), 1000u);
        // While the clock runs, only STOPP is enabled and it takes the focus, so the next Enter
        // stops the run.
        QCOMPARE(enabledButtons(), u"001000"_s);
        QCOMPARE(face(u"bSTOP"_s), RaceColours::StopRed);
        QCOMPARE(QApplication::focusWidget(), button(u"bSTOP"_s));
        QCOMPARE(child<SevenSegmentDigit>(u"Digit6"_s)->colour(), RaceColours::White);

        // 12459 ms is shown as "001245": whole hundredths only, so the last 9 ms are dropped
        // rather than rounded up.
        m_ticks.advance(12459);
        key(Qt::Key_F9);
        QCOMPARE(form()->raceClock().state(), ClockState::Stopped);
        QCOMPARE(enabledButtons(), u"000110"_s);
        QCOMPARE(face(u"bRESET"_s), RaceColours::ResetBlack);
        QCOMPARE(QApplication::focusWidget(), button(u"bRESET"_s));
        QCOMPARE(upperDigits(), u"001245"_s);
        // The row gets place "1.", the entered handicap formatted as "45,00" and the run time, and
        // "-" in the remaining columns.
        QCOMPARE(table().row(0), (ProtocolTable::Row{u"1."_s, u"7"_s, u"Sepp Huber"_s, u"Kirchberg"_s,
                                                     u"45,00"_s, u"12,45"_s, u"-"_s, u"-"_s, u"-"_s}));
        QCOMPARE(child<QLineEdit>(u"eZeit"_s)->text(), u"45,00"_s);
        // The lower display shows the last recorded run. It keeps that run after the reset below,
        // while the upper display goes back to the countdown.
        QCOMPARE(lowerDigits(), u"001245"_s);
        QCOMPARE(child<ProtocolGrid>(u"SortGrid1"_s)->currentRow(), 0);

        key(Qt::Key_0, Qt::AltModifier);
        QCOMPARE(form()->raceClock().state(), ClockState::Ready);
        QCOMPARE(enabledButtons(), u"110001"_s);
        QCOMPARE(QApplication::focusWidget(), button(u"bTimer"_s));
        QCOMPARE(upperDigits(), u"001000"_s);
        QCOMPARE(lowerDigits(), u"001245"_s);
    }

    // The button Enter gives shows a frame in its caption's colour, plain on its face.
    void focusedRaceButtonShowsItsFrame()
    {
        // For each button, the same pixel is grabbed once with the button focused and once after
        // the focus moved to eName.
        for (const QString& name : {u"bSTART"_s, u"bTimer"_s}) {
            CommandButton* shown = button(name);
            shown->setFocus();
            const QImage focused = shown->grab().toImage();
            child<QLineEdit>(u"eName"_s)->setFocus();
            const QImage unfocused = shown->grab().toImage();
            // Five pixels in from the left edge, at half height, is where the test expects the
            // frame.
            const QPoint onFrame(5, shown->height() / 2);
            QCOMPARE(focused.pixelColor(onFrame), shown->palette().color(QPalette::ButtonText));
            QCOMPARE(unfocused.pixelColor(onFrame), face(name));
        }
    }

    void fullCycleByMousePresses()
    {
        enterRunner(u"8"_s, u"Vroni"_s, u"30"_s);
        QTest::mousePress(button(u"bSTART"_s), Qt::LeftButton);
        QCOMPARE(form()->raceClock().state(), ClockState::Running);
        // 29990 ms gives a run time of 29990 and the table value "29,99".
        m_ticks.advance(29990);
        // A held button starts nothing on release; the press already did.
        QTest::mouseRelease(button(u"bSTART"_s), Qt::LeftButton);
        QTest::mousePress(button(u"bSTOP"_s), Qt::LeftButton);
        QCOMPARE(form()->raceClock().state(), ClockState::Stopped);
        QCOMPARE(form()->raceClock().runTime(), 29990);
        QCOMPARE(table().row(0)[Lauf1], u"29,99"_s);
        // A right-button press on RESET resets the clock as well.
        QTest::mousePress(button(u"bRESET"_s), Qt::RightButton);
        QCOMPARE(form()->raceClock().state(), ClockState::Ready);
    }

    void countdownCycleByEnter()
    {
        form()->countdownSound().setEnabled(true); // the file plays, or the alert stands in
        enterRunner(u"9"_s, u"Resi"_s, u"20"_s);
        button(u"bTimer"_s)->setFocus();
        // Return on the focused TIMER button starts the countdown. Only START stays enabled and
        // takes the focus, so Enter can still start the run at once.
        key(Qt::Key_Return);
        QCOMPARE(form()->raceClock().state(), ClockState::Countdown);
        QCOMPARE(enabledButtons(), u"010000"_s);
        QCOMPARE(QApplication::focusWidget(), button(u"bSTART"_s));
        // 7000 ms into the 10000 ms countdown, 3,00 s remain, shown as "000300" in countdown red.
        m_ticks.advance(7000);
        QTRY_COMPARE(upperDigits(), u"000300"_s);
        QCOMPARE(child<SevenSegmentDigit>(u"Digit6"_s)->colour(), RaceColours::CountdownRed);
        m_ticks.advance(3000);
        // The countdown ends through timer events, so QTRY waits for the clock to reach Running.
        QTRY_COMPARE(form()->raceClock().state(), ClockState::Running);
        // The start tick is 1000 + 10000 + 100 = 11100, which is 100 ticks past the countdown's
        // end.
        QCOMPARE(form()->raceClock().StartTick(), 1000u + 10000u + 100u);
        QCOMPARE(child<SevenSegmentDigit>(u"Digit6"_s)->colour(), RaceColours::White);
        QCOMPARE(QApplication::focusWidget(), button(u"bSTOP"_s));
        m_ticks.advance(20000);
        // The keypad Enter on the focused STOPP stops the run, and Return on the focused RESET
        // then resets the clock.
        key(Qt::Key_Enter);
        QCOMPARE(table().row(0)[Lauf1], u"20,00"_s);
        key(Qt::Key_Return);
        QCOMPARE(form()->raceClock().state(), ClockState::Ready);
    }

    void shortcutsOutsideTheirStatesDoNothing()
    {
        // Stop (F9), fall (F11) and reset (Alt+0) pressed in the ready state each leave the clock
        // ready and write no row.
        for (const auto& [code, modifiers] :
             {std::pair{int(Qt::Key_F9), Qt::NoModifier}, std::pair{int(Qt::Key_F11), Qt::NoModifier},
              std::pair{int(Qt::Key_0), Qt::AltModifier}}) {
            key(code, modifiers);
            QCOMPARE(form()->raceClock().state(), ClockState::Ready);
        }
        QVERIFY(table().isRowEmpty(0));
        key(Qt::Key_F5);
        const std::uint32_t started = form()->raceClock().StartTick();
        m_ticks.advance(500);
        // While the clock runs, F4 and a second F5 neither restart it nor move its start tick.
        key(Qt::Key_F4);
        key(Qt::Key_F5);
        QCOMPARE(form()->raceClock().state(), ClockState::Running);
        QCOMPARE(form()->raceClock().StartTick(), started);
    }

    void fallAfterStopMarksTheStoppedRunner()
    {
        enterRunner(QString(), u"Erste"_s, u"45"_s);
        key(Qt::Key_F5);
        m_ticks.advance(46000);
        key(Qt::Key_F9);
        key(Qt::Key_0, Qt::AltModifier);
        // Same empty start number: the stopped runner is still the one marked.
        enterRunner(QString(), u"Zweite"_s, u"45"_s);
        key(Qt::Key_F5);
        m_ticks.advance(50000);
        key(Qt::Key_F9);
        // F11 after the stop marks the runner who was just stopped. With both start numbers empty,
        // the number cannot tell the two rows apart.
        key(Qt::Key_F11);
        const int fallen = table().findRow(Laeufer, u"Zweite"_s);
        QCOMPARE(table().cell(fallen, Differenz), u"AUS"_s);
        QCOMPARE(table().cell(table().findRow(Laeufer, u"Erste"_s), Differenz), u"-"_s);
        // The clock is off: it shows the armed countdown again.
        QCOMPARE(upperDigits(), u"001000"_s);
        // The lower display shows 46,00, the first runner's time, and not the 50,00 of the runner
        // who fell.
        QCOMPARE(lowerDigits(), u"004600"_s);
    }

    void aTickRepaintsOnlyChangedDigits()
    {
        key(Qt::Key_F5);
        m_ticks.advance(12340);
        QTRY_COMPARE(upperDigits(), u"001234"_s);
        // Pending paints are flushed before the counts are taken, so only the next tick's repaints
        // show in the difference.
        QCoreApplication::processEvents();
        QList<int> before;
        for (int number = 3; number <= 8; ++number)
            before.append(child<SevenSegmentDigit>(u"Digit%1"_s.arg(number))->paintCount());
        m_ticks.advance(10);
        QTRY_COMPARE(upperDigits(), u"001235"_s);
        QCoreApplication::processEvents();
        QList<int> repainted;
        for (int number = 3; number <= 8; ++number) {
            // Digits 3 to 8 map to before[0] to before[5]. The step from 12,34 to 12,35 changes
            // only the last digit, so only Digit8 may repaint.
            if (child<SevenSegmentDigit>(u"Digit%1"_s.arg(number))->paintCount() != before[number - 3])
                repainted.append(number);
        }
        QCOMPARE(repainted, QList<int>{8});
    }

    void fallFromTheMenuDuringARunLeavesTheClockAlone()
    {
        // The first run is finished and is the only row in the table, so row 0 below is that first
        // runner's row and not the running one.
        m_driver.timeRun(u"1"_s, u"Erste"_s, u"45"_s, 46000);
        enterRunner(u"2"_s, u"Zweite"_s, u"45"_s);
        key(Qt::Key_F5);
        m_ticks.advance(12340);
        QTRY_COMPARE(upperDigits(), u"001234"_s);
        auto* grid = child<ProtocolGrid>(u"SortGrid1"_s);
        grid->selectRow(0);
        auto* fall = grid->findChild<QAction*>(u"LauferElimineren1"_s);
        QVERIFY(fall->isEnabled());
        fall->trigger();
        // The menu action marks the selected row while the second run goes on, and the upper
        // display and digit colour keep showing that run.
        QCOMPARE(table().cell(0, Differenz), u"AUS"_s);
        QCOMPARE(form()->raceClock().state(), ClockState::Running);
        QCOMPARE(upperDigits(), u"001234"_s);
        QCOMPARE(child<SevenSegmentDigit>(u"Digit6"_s)->colour(), RaceColours::White);
    }

    void doubleClickCopiesTheRowBack()
    {
        enterRunner(u"12"_s, u"Loisl"_s, u"61"_s);
        key(Qt::Key_F5);
        m_ticks.advance(30000);
        key(Qt::Key_F9);
        key(Qt::Key_0, Qt::AltModifier);
        // The input fields are emptied, so whatever appears in them afterwards can only come from
        // the row.
        enterRunner(QString(), QString(), QString());
        auto* grid = child<ProtocolGrid>(u"SortGrid1"_s);
        const QRect cell = grid->visualRect(grid->model()->index(0, Differenz));
        // The first click selects the cell, and the double click on the selected cell then copies
        // number, name and time into the input fields.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(child<QComboBox>(u"cbStartN"_s)->currentText(), u"12"_s);
        QCOMPARE(child<QLineEdit>(u"eName"_s)->text(), u"Loisl"_s);
        QCOMPARE(child<QLineEdit>(u"eZeit"_s)->text(), u"61,00"_s);
    }

    // A click on the selected cell, then typing at once: the typed text is the cell's new text, however
    // fast the operator types. A double click copies the row back and opens no editor.
    void typingRightAfterAClickEditsTheCell()
    {
        m_driver.timeRun(u"12"_s, u"Loisl"_s, u"61"_s, 30000);
        auto* grid = child<ProtocolGrid>(u"SortGrid1"_s);
        const QPoint name = grid->visualRect(grid->model()->index(0, Laeufer)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, name);
        for (const QChar letter : u"Xaver"_s)
            QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // committed in the view's next round
        // The commit comes in a later round of the view, so QTRY waits for the new name to reach
        // the table.
        QTRY_COMPARE(table().cell(0, Laeufer), u"Xaver"_s);

        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, name);
        // The wait is longer than the double-click interval, so an editor opened late by the click
        // would already be visible.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QList<QLineEdit*> editors = grid->viewport()->findChildren<QLineEdit*>();
        QVERIFY(std::none_of(editors.begin(), editors.end(),
                             [](QLineEdit* editor) { return editor->isVisible(); }));
        // The copied name is the edited one, so the double click read the row as it stands after
        // the edit.
        QCOMPARE(child<QLineEdit>(u"eName"_s)->text(), u"Xaver"_s);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
