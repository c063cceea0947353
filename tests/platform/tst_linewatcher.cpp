/*
 * Tests of the serial-line layer against a FakeModem pseudo-terminal: the COM device table read
 * from settings, probing, opening, and the watcher thread that reports DSR edges to the light
 * barriers and race clock. Ticks are set by hand, so the tick an edge is stamped with is known.
 * spinUntil waits for the watcher without running this thread's events, while the QTRY macros
 * process events so queued hand-overs arrive. Each test declares its FakeModem first, so it is
 * destroyed after the ports opened on it.
 */
#include "fakemodem.h"
#include "manualticksource.h"
#include "platform/seriallineports.h"
#include "spinuntil.h"
#include "timing/barrierports.h"
#include "timing/lightbarriers.h"
#include "timing/raceclock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/ioctl.h>

using namespace Qt::StringLiterals;

class TestLineWatcher : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests; each test sets absolute tick values before the edges it checks.
    ManualTickSource m_ticks{1000};

    // In these ports only COM1 has a device; every other number points to a missing path.
    SerialLinePorts portsFor(const FakeModem& modem) { return SerialLinePorts(modem.comDevices(), m_ticks); }

private Q_SLOTS:
    void deviceTableWithUserOverrides()
    {
        QTemporaryDir folder;
        const QString settings = folder.filePath(u"quendrel.ini"_s);
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nPort1=5\n[Ports]\nCOM5=/dev/serial/by-id/usb-adapter\n");
        file.close();
        const ComDeviceTable table = ComDeviceTable::fromSettings(settings);
        // Port1=5 in [General] leaves COM1 at its default; only the [Ports] entry changes a
        // device, here COM5.
        QCOMPARE(table.device(1), u"/dev/ttyS0"_s);
        QCOMPARE(table.device(4), u"/dev/ttyS3"_s);
        QCOMPARE(table.device(5), u"/dev/serial/by-id/usb-adapter"_s);
        QCOMPARE(table.device(12), u"/dev/ttyUSB7"_s);
        QCOMPARE(table.device(13), u"/dev/ttyACM0"_s);
        QCOMPARE(table.device(16), u"/dev/ttyACM3"_s);
        // Numbers past 16 have no device and give an empty string.
        QCOMPARE(table.device(17), QString());
    }

    void probeListsCharacterDevicesOnly()
    {
        FakeModem modem;
        QTemporaryDir folder;
        const QString plainFile = folder.filePath(u"not-a-device"_s);
        QFile(plainFile).open(QIODevice::WriteOnly);
        ComDeviceTable devices;
        for (int number = 1; number <= 16; ++number)
            devices.setDevice(number, folder.filePath(u"missing%1"_s.arg(number)));
        devices.setDevice(3, modem.devicePath());
        devices.setDevice(5, plainFile);
        SerialLinePorts ports(devices, m_ticks);
        // Only COM3 is a character device; the plain file at COM5 and the missing paths must not
        // count.
        QCOMPARE(ports.probe(), 0x00030004u);
    }

    void openSetsTheLinesAndIsExclusive()
    {
        FakeModem modem;
        SerialLinePorts ports = portsFor(modem);
        QString error;
        auto port = ports.open(1, error);
        QVERIFY2(port, qPrintable(error));
        QCOMPARE(modem.outputLines(), TIOCM_DTR); // DTR on, RTS off
        // The port already open on COM1 makes a second open of the same number fail.
        auto second = ports.open(1, error);
        QVERIFY(!second);
        QVERIFY(error.startsWith(u"Unable to open com port: "_s));
        // COM2 points to a missing path, so opening it fails.
        QVERIFY(!ports.open(2, error));
    }

    void edgeTickIsKeptWhileTheInterfaceIsBusy()
    {
        FakeModem modem;
        SerialLinePorts lines = portsFor(modem);
        RaceClock clock(m_ticks);
        LightBarriers barriers(clock);
        connect(&barriers, &LightBarriers::startCommand, &clock,
                [&](std::uint32_t tick) { clock.start(tick); });
        BarrierPorts ports(lines, barriers);
        barriers.setPortNumber(LightBarriers::StartBarrier, 1);
        ports.openConfigured();
        QVERIFY(ports.isOpen(LightBarriers::StartBarrier));
        barriers.LedClick(LightBarriers::StartBarrier);
        // The watcher must already be blocked in TIOCMIWAIT, so the edge ends that wait rather
        // than being read as the starting level.
        QVERIFY(spinUntil([&] { return modem.someoneWaiting(); }));

        // The edge happens at tick 5000. Once its status read is seen, the ticks move to 5400
        // before this thread handles the hand-over.
        m_ticks.set(5000);
        modem.setDsr(true);
        QVERIFY(spinUntil([&] { return modem.statusReads() > 0; }));
        // The interface thread gets to the event only 400 ms later.
        m_ticks.set(5400);
        // Keeps the hand-over queued while the ticks read 5400. A start tick of 5000 shows the
        // edge was stamped when it was read, not when it was handled.
        QThread::msleep(50);
        QTRY_COMPARE(clock.state(), ClockState::Running);
        QCOMPARE(clock.StartTick(), 5000u);
    }

    void shortPulseBetweenReadsStillTriggers()
    {
        FakeModem modem;
        SerialLinePorts lines = portsFor(modem);
        QString error;
        auto port = lines.open(1, error);
        QVERIFY(port);
        QSignalSpy changes(port.get(), &LinePort::lineChanged);
        QVERIFY(spinUntil([&] { return modem.someoneWaiting(); }));
        modem.pulse();
        // The dsr counter rose by 2 while the level read off, and both edges must still be
        // reported.
        QTRY_COMPARE(changes.count(), 2);
        QCOMPARE(changes[0][0].value<std::uint32_t>(), 0x20u); // on, though it was over when read
        QCOMPARE(changes[1][0].value<std::uint32_t>(), 0x00u);
    }

    // The runner is through the beam before the watcher has read both the counter and the status:
    // the last status handed over is still the line's level, so the next break counts again.
    void changeBetweenTheReads_data()
    {
        QTest::addColumn<unsigned long>("request");
        QTest::newRow("right after the status read") << static_cast<unsigned long>(TIOCMGET);
        QTest::newRow("right after the counter read") << static_cast<unsigned long>(TIOCGICOUNT);
    }
    void changeBetweenTheReads()
    {
        QFETCH(unsigned long, request);
        FakeModem modem;
        SerialLinePorts lines = portsFor(modem);
        RaceClock clock(m_ticks);
        LightBarriers barriers(clock);
        connect(&barriers, &LightBarriers::startCommand, &clock,
                [&](std::uint32_t tick) { clock.start(tick); });
        connect(&barriers, &LightBarriers::stopCommand, &clock,
                [&](std::uint32_t tick) { clock.stop(tick); });
        BarrierPorts ports(lines, barriers);
        barriers.setPortNumber(LightBarriers::StartBarrier, 1);
        ports.openConfigured();
        barriers.LedClick(LightBarriers::StartBarrier);
        QVERIFY(spinUntil([&] { return modem.someoneWaiting(); }));

        std::atomic<bool> through{false};
        // DSR drops again right after the named read, inside one watcher cycle, before the watcher
        // is back in its wait.
        modem.afterNextRead(request, [&] {
            modem.setDsr(false);
            through = true;
        });
        m_ticks.set(5000);
        modem.setDsr(true);
        QVERIFY(spinUntil([&] { return through.load(); }));
        // The watcher must be waiting again before the second edge, or that edge could fall into
        // the same cycle.
        QVERIFY(spinUntil([&] { return modem.someoneWaiting(); }));
        QTRY_COMPARE(clock.state(), ClockState::Running);
        QCOMPARE(clock.StartTick(), 5000u);
        QTRY_COMPARE(barriers.LastModemStatus(LightBarriers::StartBarrier), 0x00u);

        // 12345 ticks after the start edge at 5000; the clock is expected to report 12340.
        m_ticks.set(17345);
        modem.setDsr(true);
        QTRY_COMPARE(clock.state(), ClockState::Stopped);
        QCOMPARE(clock.runTime(), 12340);
    }

    void closeJoinsPromptly_data()
    {
        QTest::addColumn<bool>("handOverPending");
        QTest::newRow("while the watcher waits") << false;
        // With DSR already read, the hand-over sits queued for this thread when the port is
        // destroyed.
        QTest::newRow("while a hand-over is pending") << true;
    }
    void closeJoinsPromptly()
    {
        QFETCH(bool, handOverPending);
        FakeModem modem;
        SerialLinePorts lines = portsFor(modem);
        QString error;
        auto port = lines.open(1, error);
        QVERIFY(port);
        QSignalSpy changes(port.get(), &LinePort::lineChanged);
        QVERIFY(spinUntil([&] { return modem.someoneWaiting(); }));
        if (handOverPending) {
            modem.setDsr(true);
            QVERIFY(spinUntil([&] { return modem.statusReads() > 0; }));
        }
        QElapsedTimer closing;
        closing.start();
        // Destroying the port must end the watcher's blocking TIOCMIWAIT and join its thread
        // within 500 ms.
        port.reset();
        QVERIFY2(closing.elapsed() < 500, qPrintable(u"closing took %1 ms"_s.arg(closing.elapsed())));
        QCoreApplication::processEvents(); // the pending hand-over goes nowhere
        QCOMPARE(changes.count(), 0);
    }

    void vanishedDeviceEndsTheWatcher()
    {
        FakeModem modem;
        SerialLinePorts lines = portsFor(modem);
        RaceClock clock(m_ticks);
        LightBarriers barriers(clock);
        BarrierPorts ports(lines, barriers);
        QSignalSpy closed(&ports, &BarrierPorts::ComPortClose);
        barriers.setPortNumber(LightBarriers::StartBarrier, 1);
        ports.openConfigured();
        QVERIFY(spinUntil([&] { return modem.someoneWaiting(); }));
        // From now on the watcher's TIOCMIWAIT fails with EIO. The watcher has to end, and the
        // ports report the close once.
        modem.unplug();
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!ports.isOpen(LightBarriers::StartBarrier));
        // The configured port number stays, although the port itself is closed.
        QCOMPARE(barriers.portNumber(LightBarriers::StartBarrier), 1);
    }
};

QTEST_GUILESS_MAIN(TestLineWatcher)
#include "tst_linewatcher.moc"
