/*
 * Checks how LightBarriers turns line changes from the barrier ports into start and stop commands
 * for a RaceClock that reads a hand-set tick source. The Race fixture wires the two command
 * signals to the clock, replays a short script of LED clicks, DSR edges and button presses, and
 * reduces the result to one line of state, ticks and LED colours, which the data-driven cases
 * compare. Further cases check the 100 ms lock period around its beginning, including across the
 * 32-bit tick wrap, and BarrierPorts opening ports, refusing a second barrier on the same port and
 * closing a port that vanishes.
 */
#include "manualticksource.h"
#include "platform/fakelineports.h"
#include "timing/barrierports.h"
#include "timing/lightbarriers.h"
#include "timing/raceclock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives the outcome line readable state names, so a failing QCOMPARE shows which state the clock
// ended in; "?" covers a value outside the four cases.
const char* stateName(ClockState state)
{
    switch (state) {
    case ClockState::Ready:
        return "Ready";
    case ClockState::Countdown:
        return "Countdown";
    case ClockState::Running:
        return "Running";
    case ClockState::Stopped:
        return "Stopped";
    }
    return "?";
}

// The barriers wired to the clock as the main window wires them.
struct Race
{
    // Members are built in declaration order, so this order matters: the clock keeps the tick
    // source and the barriers keep the clock, and moving a line up would hand over an object not
    // yet built.
    ManualTickSource ticks{0};
    RaceClock clock{ticks};
    LightBarriers barriers{clock};

    Race()
    {
        // The barrier passes the tick at which it saw the edge, so the clock starts or stops at
        // that tick and not at the tick source's current value.
        QObject::connect(&barriers, &LightBarriers::startCommand, &clock,
                         [this](std::uint32_t tick) { clock.start(tick); });
        QObject::connect(&barriers, &LightBarriers::stopCommand, &clock,
                         [this](std::uint32_t tick) { clock.stop(tick); });
    }

    // Steps: L1/L2 click an LED; B1+@t, B1-@t the start barrier's DSR on/off at tick t (B2 the stop
    // barrier's); START@t and TIMER@t the operator's buttons at tick t.
    void run(const QString& script)
    {
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = step.split(u'@');
            // A step without "@" gets tick 0, which LED clicks ignore; "B1+@1000" splits into
            // "B1+" and "1000", giving tick 1000.
            const std::uint32_t tick = parts.size() > 1 ? parts[1].toUInt() : 0;
            const QString what = parts[0];
            if (what == u"L1" || what == u"L2") {
                barriers.LedClick(what == u"L1" ? 1 : 2);
            } else if (what.startsWith(u'B')) {
                // The second character picks the barrier, and "+" or "-" picks a line value with
                // bit 0x20 set or clear.
                const int tag = what[1] == u'1' ? 1 : 2;
                barriers.ComPortDSR(tag, what.endsWith(u'+') ? 0x30u : 0x10u, tick);
            } else {
                // The buttons take no tick and read the tick source, so it is set first; any word
                // other than START falls through to timer().
                ticks.set(tick);
                what == u"START" ? clock.start() : clock.timer();
            }
        }
    }

    QString outcome() const
    {
        // Start and stop ticks appear only in the states that have them, e.g. "Running 1000 - Gr"
        // after a start at 1000 with only LED 1 green.
        const bool started = clock.state() == ClockState::Running || clock.state() == ClockState::Stopped;
        return u"%1 %2 %3 %4%5"_s.arg(QString::fromLatin1(stateName(clock.state())))
            .arg(started ? QString::number(clock.StartTick()) : u"-"_s)
            .arg(clock.state() == ClockState::Stopped ? QString::number(clock.StopTick()) : u"-"_s)
            .arg(QChar(barriers.isLedGreen(1) ? u'G' : u'r'))
            .arg(QChar(barriers.isLedGreen(2) ? u'G' : u'r'));
    }
};

} // namespace

class TestLightBarriers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void triggers_data()
    {
        QTest::addColumn<int>("port1");
        QTest::addColumn<int>("port2");
        QTest::addColumn<int>("alg");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("outcome"); // state, start tick, stop tick, LED1 LED2 (G green, r red)
        // With algorithm 0 only DSR on triggers, with 1 only DSR off, and with any other value
        // neither; the first change after arming counts.
        QTest::newRow("first change always counts")
            << 1 << 0 << 0 << u"L1 B1+@1000"_s << u"Running 1000 - Gr"_s;
        QTest::newRow("Alg 0: DSR off is no trigger") << 1 << 0 << 0 << u"L1 B1-@1000"_s << u"Ready - - Gr"_s;
        QTest::newRow("Alg 1: DSR off triggers") << 1 << 0 << 1 << u"L1 B1-@1000"_s << u"Running 1000 - Gr"_s;
        QTest::newRow("Alg 1: DSR on is no trigger") << 1 << 0 << 1 << u"L1 B1+@1000"_s << u"Ready - - Gr"_s;
        QTest::newRow("other Alg never triggers")
            << 1 << 0 << 2 << u"L1 B1+@1000 B1-@1200"_s << u"Ready - - Gr"_s;
        // The line is recorded even while the LED is red, so the repeated on-level at 1100 is no
        // change and starts nothing.
        QTest::newRow("a locked barrier still stores the line")
            << 1 << 0 << 0 << u"B1+@1000 L1 B1+@1100"_s << u"Ready - - Gr"_s;
        QTest::newRow("armed on an active line: waits for the next entry")
            << 1 << 0 << 0 << u"B1+@1000 L1 B1-@1200 B1+@1300"_s << u"Running 1300 - Gr"_s;
        QTest::newRow("single barrier, 50 ms apart: still running")
            << 1 << 0 << 0 << u"L1 B1+@1000 B1-@1020 B1+@1050"_s << u"Running 1000 - Gr"_s;
        // One barrier both starts and stops; at 1050 the second entry is 50 ms after the start,
        // inside the lock, while 1150 is 150 ms after and stops the run.
        QTest::newRow("single barrier, 150 ms apart: stopped")
            << 1 << 0 << 0 << u"L1 B1+@1000 B1-@1020 B1+@1150"_s << u"Stopped 1000 1150 rr"_s;
        QTest::newRow("single barrier: a third trigger is ignored")
            << 1 << 0 << 0 << u"L1 B1+@1000 B1-@1020 B1+@1150 B1-@1300 B1+@1400"_s
            << u"Stopped 1000 1150 rr"_s;
        QTest::newRow("two barriers: start hands over to the stop LED")
            << 1 << 2 << 0 << u"L1 B1+@1000"_s << u"Running 1000 - rG"_s;
        // Once the start hands over, only the stop LED is green, so further start-beam entries
        // change nothing.
        QTest::newRow("two barriers: start beam during the run is ignored")
            << 1 << 2 << 0 << u"L1 B1+@1000 B1-@1500 B1+@1600"_s << u"Running 1000 - rG"_s;
        QTest::newRow("two barriers: a whole run")
            << 1 << 2 << 0 << u"L1 B1+@1000 B2+@31000"_s << u"Stopped 1000 31000 rr"_s;
        QTest::newRow("two barriers: stop beam with no run is ignored")
            << 1 << 2 << 0 << u"L2 B2+@1000"_s << u"Ready - - rG"_s;
        QTest::newRow("stop barrier alone, started by the button")
            << 0 << 2 << 0 << u"START@1000 B2+@2000"_s << u"Stopped 1000 2000 rr"_s;
        QTest::newRow("LED without a port stays red") << 0 << 0 << 0 << u"L1 L2"_s << u"Ready - - rr"_s;
        QTest::newRow("countdown arms the start barrier")
            << 1 << 0 << 0 << u"TIMER@500"_s << u"Countdown - - Gr"_s;
        QTest::newRow("start barrier during the countdown starts at once")
            << 1 << 0 << 0 << u"TIMER@500 B1+@3000"_s << u"Running 3000 - Gr"_s;
        // A button start at 1000 locks the start barrier until 1099, so an edge at 1090, or one
        // reported at 995 just before the press, leaves the start tick at 1000.
        QTest::newRow("button start locks the start barrier for 100 ms")
            << 1 << 0 << 0 << u"L1 START@1000 B1+@1090"_s << u"Running 1000 - Gr"_s;
        QTest::newRow("an edge seen just before a button start is inside its lock")
            << 1 << 0 << 0 << u"L1 START@1000 B1+@995"_s << u"Running 1000 - Gr"_s;
    }
    void triggers()
    {
        QFETCH(int, port1);
        QFETCH(int, port2);
        QFETCH(int, alg);
        QFETCH(QString, script);
        QFETCH(QString, outcome);
        Race race;
        race.barriers.setPortNumber(1, static_cast<std::uint8_t>(port1));
        race.barriers.setPortNumber(2, static_cast<std::uint8_t>(port2));
        race.barriers.setAlg(alg);
        race.run(script);
        QCOMPARE(race.outcome(), outcome);
    }

    // The second entry at 1600 does not restart the running clock, yet it opens a new lock from
    // 1600 through 1699, and its line value is kept as the last status.
    void aLockedTriggerStillStartsItsLockPeriod()
    {
        Race race;
        race.barriers.setPortNumber(1, 1);
        race.barriers.setPortNumber(2, 2);
        race.run(u"L1 B1+@1000 L1 B1-@1500 B1+@1600"_s);
        QVERIFY(race.barriers.inLockPeriod(1, 1699));
        QVERIFY(!race.barriers.inLockPeriod(1, 1700));
        QCOMPARE(race.barriers.LastModemStatus(1), 0x30u);
    }

    // The lock begins at a start or a trigger; an edge seen before it began arrives in it too.
    void lockPeriodAroundItsStart_data()
    {
        QTest::addColumn<uint>("lockStart");
        QTest::addColumn<uint>("edge");
        QTest::addColumn<bool>("locked");
        QTest::newRow("at the start") << 1000u << 1000u << true;
        QTest::newRow("last ms") << 1000u << 1099u << true;
        QTest::newRow("over") << 1000u << 1100u << false;
        QTest::newRow("a few ms before") << 1000u << 995u << true;
        QTest::newRow("in the countdown's pause") << 10000u << 9950u << true;
        // Ticks compare modulo 2^32: 0xFFFFFFF0 is 32 ms before 0x10, and 0x50 is 96 ms after
        // 0xFFFFFFF0, both inside the lock, while 0x60 is 112 ms after and outside it.
        QTest::newRow("before, across the wrap") << 0x00000010u << 0xFFFFFFF0u << true;
        QTest::newRow("after, across the wrap") << 0xFFFFFFF0u << 0x00000050u << true;
        QTest::newRow("over, across the wrap") << 0xFFFFFFF0u << 0x00000060u << false;
        // An edge 0x80000000 + 5000 ticks later lies beyond half the counter's range and must not
        // be taken as locked.
        QTest::newRow("lock begun 25 days ago") << 1000u << 1000u + 0x80000000u + 5000u << false;
    }
    void lockPeriodAroundItsStart()
    {
        QFETCH(uint, lockStart);
        QFETCH(uint, edge);
        QFETCH(bool, locked);
        Race race;
        race.barriers.setPortNumber(1, 1);
        race.ticks.set(lockStart);
        // A clock start at lockStart is what opens the start barrier's lock here.
        race.clock.start();
        QCOMPARE(race.barriers.inLockPeriod(1, edge), locked);
    }

    void portsOpenCloseAndVanish()
    {
        Race race;
        FakeLinePorts lines;
        lines.present = {1, 3};
        BarrierPorts ports(lines, race.barriers);
        QSignalSpy opened(&ports, &BarrierPorts::ComPortOpen);
        QSignalSpy closed(&ports, &BarrierPorts::ComPortClose);
        // probe() fills the available-port mask that the comparison checks before anything is
        // opened.
        ports.probe();
        QCOMPARE(ports.AvailablePorts(), 0x00030005u);

        // Both barriers on one port: the second open fails and gives up its number.
        race.barriers.setPortNumber(1, 3);
        race.barriers.setPortNumber(2, 3);
        // Both barriers ask for port 3, so only one open succeeds: barrier 1 keeps 3, barrier 2 is
        // set back to 0, and one open signal is emitted.
        ports.openConfigured();
        QCOMPARE(race.barriers.portNumber(1), 3);
        QCOMPARE(race.barriers.portNumber(2), 0);
        QCOMPARE(opened.count(), 1);

        race.barriers.LedClick(1);
        // The open port reports the change with its own tick, so the start tick is 4000 and not
        // the tick source's value.
        lines.openPort(3)->change(0x20, 4000);
        QCOMPARE(race.clock.state(), ClockState::Running);
        QCOMPARE(race.clock.StartTick(), 4000u);

        lines.openPort(3)->vanish();
        // QTRY_COMPARE keeps the event loop running until the close arrives, since it is not
        // expected to arrive at once; the clock keeps running meanwhile.
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!ports.isOpen(1));
        QCOMPARE(race.barriers.portNumber(1), 3); // kept for the next start
        QCOMPARE(race.clock.state(), ClockState::Running);
    }
};

QTEST_GUILESS_MAIN(TestLightBarriers)
#include "tst_lightbarriers.moc"
