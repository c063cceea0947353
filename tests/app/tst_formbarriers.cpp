#include "app/tformmain.h"
#include "manualticksource.h"
#include "platform/fakemodem.h"
#include "platform/seriallineports.h"
#include "platform/spinuntil.h"
#include "protocol/protocolcolumn.h"
#include "scripteddialogs.h"
#include "temporaryprogram.h"
#include "timing/led.h"

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

// The main window with one light barrier on COM1, watched by the real line watcher on a fake modem.
class TestFormBarriers : public QObject
{
    Q_OBJECT

private:
    ManualTickSource m_ticks{1000};
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FakeModem> m_modem;
    std::unique_ptr<SerialLinePorts> m_lines;
    std::unique_ptr<TFormMain> m_form;

    RaceClock& clock() { return m_form->raceClock(); }
    QString firstRun() { return m_form->protocol().table().cell(0, Lauf1); }
    void key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // The beam changes; returns once the watcher has read the line and handed it over, with no event of
    // this thread handled meanwhile.
    bool beam(bool broken)
    {
        const int reads = m_modem->statusReads();
        m_modem->setDsr(broken);
        return spinUntil([&] { return m_modem->statusReads() > reads; }) &&
               spinUntil([&] { return m_modem->someoneWaiting(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QApplication::setApplicationName(u"Quendrel"_s);
    }

    void init()
    {
        m_ticks.set(1000);
        m_program = std::make_unique<TemporaryProgram>();
        m_program->writeSettings("Port1=1\n");
        m_modem = std::make_unique<FakeModem>();
        m_lines = std::make_unique<SerialLinePorts>(m_modem->comDevices(), m_ticks);
        startForm();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QVERIFY(m_form->barrierPorts().isOpen(LightBarriers::StartBarrier));
        QVERIFY(spinUntil([&] { return m_modem->someoneWaiting(); }));
    }

    void startForm()
    {
        m_form = std::make_unique<TFormMain>(
            ProgramEnvironment{m_ticks, m_program->files(), *m_lines, &m_dialogs});
        m_form->countdownSound().setEnabled(false);
        m_form->show();
    }

    void cleanup()
    {
        m_form.reset();
        m_lines.reset();
        m_modem.reset();
        m_program.reset();
    }

    // The runner leaves on the sound and breaks the beam in the pause before the automatic start.
    void breakInTheCountdownPauseIsNoStop()
    {
        std::uint32_t countdownEnd = 0;
        bool handedOver = false;
        clock().setPause([&](int milliseconds) {
            countdownEnd = m_ticks.now();
            m_ticks.advance(50);
            handedOver = beam(true);
            m_ticks.advance(std::uint32_t(milliseconds) - 50);
        });
        key(Qt::Key_F4);
        QCOMPARE(clock().state(), ClockState::Countdown);
        QVERIFY(m_form->lightBarriers().isLedGreen(LightBarriers::StartBarrier));
        m_ticks.advance(10000);
        QTRY_VERIFY(countdownEnd != 0);
        QVERIFY(handedOver);
        QCOMPARE(clock().StartTick(), countdownEnd + 100);
        QTest::qWait(50); // the break of the pause is handled now
        QCOMPARE(clock().state(), ClockState::Running);
        QCOMPARE(firstRun(), QString());

        // Through the beam, and back through it at the finish 12,34 s after the start.
        QVERIFY(beam(false));
        m_ticks.set(countdownEnd + 100 + 12345);
        QVERIFY(beam(true));
        QTRY_COMPARE(clock().state(), ClockState::Stopped);
        QCOMPARE(clock().runTime(), 12340);
        QCOMPARE(firstRun(), u"12,34"_s);
    }

    // The beam broke a few ms before F5, but its hand-over is handled after the start.
    void breakJustBeforeStartIsNoStop()
    {
        QTest::mouseClick(m_form->findChild<Led*>(u"Led1"_s), Qt::LeftButton);
        QVERIFY(m_form->lightBarriers().isLedGreen(LightBarriers::StartBarrier));
        m_ticks.set(4995);
        QVERIFY(beam(true));
        m_ticks.set(5000);
        key(Qt::Key_F5);
        QCOMPARE(clock().state(), ClockState::Running);
        QCOMPARE(clock().StartTick(), 5000u);
        QTest::qWait(50);
        QCOMPARE(clock().state(), ClockState::Running);
        QCOMPARE(firstRun(), QString());

        QVERIFY(beam(false));
        m_ticks.set(25000);
        QVERIFY(beam(true));
        QTRY_COMPARE(clock().state(), ClockState::Stopped);
        QCOMPARE(clock().runTime(), 20000);
        QCOMPARE(firstRun(), u"20,00"_s);
    }

    // The program dies during a run the single barrier started; taken up again with "Ja", the finish
    // crossing stops it with the time since the beam broke at the start.
    void resumedRunStopsAtTheBarrier()
    {
        QTest::mouseClick(m_form->findChild<Led*>(u"Led1"_s), Qt::LeftButton);
        m_ticks.set(5000);
        QVERIFY(beam(true));
        QTRY_COMPARE(clock().state(), ClockState::Running);
        QCOMPARE(clock().StartTick(), 5000u);
        QVERIFY(beam(false));
        m_form.reset(); // killed: no close, no end on the tape
        m_lines = std::make_unique<SerialLinePorts>(m_modem->comDevices(), m_ticks);
        m_dialogs.yesNoAnswers = {true};
        startForm();
        QCOMPARE(m_dialogs.questions.size(), 1);
        QCOMPARE(clock().state(), ClockState::Running);
        QVERIFY(m_form->lightBarriers().isLedGreen(LightBarriers::StartBarrier));
        QVERIFY(spinUntil([&] { return m_modem->someoneWaiting(); }));

        m_ticks.set(5000 + 31415);
        QVERIFY(beam(true));
        QTRY_COMPARE(clock().state(), ClockState::Stopped);
        QCOMPARE(clock().runTime(), 31410);
        QCOMPARE(firstRun(), u"31,41"_s);
    }
};

QTEST_MAIN(TestFormBarriers)
#include "tst_formbarriers.moc"
