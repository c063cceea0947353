/*
 * Checks RaceClock's four states against a tick source set by hand, the run time it derives from
 * start and stop ticks, how it keeps the countdown length in range, and the automatic start when a
 * countdown passes zero. Two further cases check how DigitRowState splits a time into six digits
 * with their lit flags, and how ClockFrames passes on only the latest kept tick once per frame.
 * Because ticks move only when a test moves them, every expected time is exact; the parts driven
 * by the clock's own timer are awaited through signal spies and qWaitFor.
 */
#include "manualticksource.h"
#include "timing/clockframes.h"
#include "timing/digitrowstate.h"
#include "timing/raceclock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets ClockState serve as a data column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(ClockState)

namespace {

enum Command
{
    Timer,
    Start,
    Stop,
    Reset
};

// Forwards one command and returns whether the clock acted on it; false after the switch covers a
// value outside the enum.
bool give(RaceClock& clock, Command command)
{
    switch (command) {
    case Timer:
        return clock.timer();
    case Start:
        return clock.start();
    case Stop:
        return clock.stop();
    case Reset:
        return clock.reset();
    }
    return false;
}

// Brings a fresh clock into a state by the commands that lead there.
void enter(RaceClock& clock, ClockState state)
{
    if (state == ClockState::Countdown)
        clock.timer();
    if (state == ClockState::Running || state == ClockState::Stopped)
        clock.start();
    if (state == ClockState::Stopped)
        clock.stop();
}

} // namespace

class TestRaceClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each of the four states meets each of the four commands; only five of the sixteen pairs act,
    // and every other one leaves the state as it was.
    void commandsActOnlyInTheirStates_data()
    {
        QTest::addColumn<ClockState>("from");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<ClockState>("to");
        const ClockState R = ClockState::Ready, C = ClockState::Countdown, U = ClockState::Running,
                         S = ClockState::Stopped;
        QTest::newRow("Ready TIMER") << R << int(Timer) << true << C;
        QTest::newRow("Ready START") << R << int(Start) << true << U;
        QTest::newRow("Ready STOPP") << R << int(Stop) << false << R;
        QTest::newRow("Ready RESET") << R << int(Reset) << false << R;
        QTest::newRow("Countdown TIMER") << C << int(Timer) << false << C;
        QTest::newRow("Countdown START") << C << int(Start) << true << U;
        QTest::newRow("Countdown STOPP") << C << int(Stop) << false << C;
        QTest::newRow("Countdown RESET") << C << int(Reset) << false << C;
        QTest::newRow("Running TIMER") << U << int(Timer) << false << U;
        QTest::newRow("Running START") << U << int(Start) << false << U;
        QTest::newRow("Running STOPP") << U << int(Stop) << true << S;
        QTest::newRow("Running RESET") << U << int(Reset) << false << U;
        QTest::newRow("Stopped TIMER") << S << int(Timer) << false << S;
        QTest::newRow("Stopped START") << S << int(Start) << false << S;
        QTest::newRow("Stopped STOPP") << S << int(Stop) << false << S;
        QTest::newRow("Stopped RESET") << S << int(Reset) << true << R;
    }
    void commandsActOnlyInTheirStates()
    {
        QFETCH(ClockState, from);
        QFETCH(int, command);
        QFETCH(bool, acts);
        QFETCH(ClockState, to);
        // Ticks move by 1234 before the command, so a refused command that still took a start tick
        // would show up in the StartTick check.
        ManualTickSource ticks(5000);
        RaceClock clock(ticks);
        enter(clock, from);
        QCOMPARE(clock.state(), from);
        const std::uint32_t startTick = clock.StartTick();
        ticks.advance(1234);
        QCOMPARE(give(clock, static_cast<Command>(command)), acts);
        QCOMPARE(clock.state(), to);
        if (!acts)
            QCOMPARE(clock.StartTick(), startTick);
        // The display timer runs exactly in the countdown and the run.
        QCOMPARE(clock.isRunning(), to == ClockState::Countdown || to == ClockState::Running);
    }

    // With a length of 0 the countdown cannot be armed, so TIMER is refused and the upper row
    // shows 0.
    void noCountdownLength()
    {
        ManualTickSource ticks;
        RaceClock clock(ticks);
        clock.setCountdownLength(0);
        clock.armCountdown();
        QVERIFY(!clock.canTimer());
        QVERIFY(!clock.timer());
        QVERIFY(!clock.CountdownArmed());
        QCOMPARE(clock.upperRowTime(0), 0);
    }

    void runTime_data()
    {
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("stop");
        QTest::addColumn<int>("run"); // -1: the stop is refused and the run goes on
        // Run times are cut down to a multiple of 10 ms: 13459 - 1000 = 12459 gives 12450.
        QTest::newRow("cut to hundredths") << 1000u << 13459u << 12450;
        QTest::newRow("exact hundredths") << 1000u << 13450u << 12450;
        // The difference is taken modulo 2^32: 0x1000 + 0xFA0 = 4096 + 4000 = 8096, cut to 8090.
        QTest::newRow("counter wraps") << 0xFFFFF000u << 0x00000FA0u << 8090;
        QTest::newRow("stop at the start tick") << 1000u << 1000u << 0;
        // A stop 4 ticks, or across the wrap 32 ticks, before the start is refused and the clock
        // keeps running.
        QTest::newRow("stop before the start") << 1000u << 996u << -1;
        QTest::newRow("stop before the start, across the wrap") << 0x00000010u << 0xFFFFFFF0u << -1;
        // 0x7FFFFFFF is 2147483647 ms, cut to 2147483640, the largest difference still read as
        // forward.
        QTest::newRow("longest run the counter can tell") << 0u << 0x7FFFFFFFu << 2147483640;
    }
    void runTime()
    {
        QFETCH(uint, start);
        QFETCH(uint, stop);
        QFETCH(int, run);
        ManualTickSource ticks(start);
        RaceClock clock(ticks);
        clock.start();
        ticks.set(stop);
        QCOMPARE(clock.stop(), run >= 0);
        if (run < 0) {
            QCOMPARE(clock.state(), ClockState::Running);
            QVERIFY(clock.isRunning());
            return;
        }
        QCOMPARE(clock.state(), ClockState::Stopped);
        QCOMPARE(clock.runTime(), run);
    }

    // A barrier passes the tick it saw the runner at; one older than the start is no stop.
    void barrierStopBeforeTheStartIsRefused()
    {
        ManualTickSource ticks(5000);
        RaceClock clock(ticks);
        clock.start();
        ticks.advance(300);
        // An explicit stop tick is used instead of the current 5300; 4995 lies before the start,
        // while 17345 - 5000 = 12345 gives 12340.
        QVERIFY(!clock.stop(4995u));
        QCOMPARE(clock.state(), ClockState::Running);
        QVERIFY(clock.stop(17345u));
        QCOMPARE(clock.runTime(), 12340);
    }

    // Lengths are held between 0 and 9999 seconds; 3000000 s would not fit an int in milliseconds,
    // so it too becomes 9999.
    void countdownLengthIsKeptInRange_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        QTest::newRow("usual") << 10 << 10;
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("negative") << -5 << 0;
        QTest::newRow("longest") << 9999 << 9999;
        QTest::newRow("overflows in ms") << 3000000 << 9999;
        QTest::newRow("largest integer") << 2147483647 << 9999;
        QTest::newRow("smallest integer") << (-2147483647 - 1) << 0;
    }
    void countdownLengthIsKeptInRange()
    {
        QFETCH(int, length);
        QFETCH(int, kept);
        ManualTickSource ticks(1000);
        RaceClock clock(ticks);
        clock.setCountdownLength(length);
        clock.armCountdown();
        QCOMPARE(clock.countdownLength(), kept);
        // An armed countdown shows its whole length in milliseconds in the upper row.
        QCOMPARE(clock.upperRowTime(0), kept * 1000);
        // A countdown's display ticks count down from the whole length.
        QSignalSpy shown(&clock, &RaceClock::tick);
        // Lengths kept at 0 refuse the countdown, so those rows end here.
        if (!clock.timer())
            return;
        ticks.advance(2500);
        // The tick signal comes from the clock's display timer, so the test waits for it; 2500 ms
        // in, a 10 s countdown shows 7500.
        QVERIFY(QTest::qWaitFor([&] { return shown.count() > 0; }));
        QCOMPARE(shown.last().at(0).toInt(), kept * 1000 - 2500);
    }

    void upperRowTimeNeverOverflows()
    {
        ManualTickSource ticks;
        RaceClock clock(ticks);
        clock.setCountdownLength(9999);
        clock.armCountdown();
        // While armed the upper row is length minus the argument, held within int: 9999000 minus
        // INT_MIN would overflow and gives INT_MAX instead.
        QCOMPARE(clock.upperRowTime(-2147483647 - 1), 2147483647);
        QCOMPARE(clock.upperRowTime(2147483647), 9999000 - 2147483647);
        clock.start();
        // Once running, the upper row passes the time through unchanged.
        QCOMPARE(clock.upperRowTime(-2147483647 - 1), -2147483647 - 1);
    }

    void countdownEndsInAutomaticStart()
    {
        // Starting 256 ticks below the wrap puts the wrap inside the 10 s default countdown.
        ManualTickSource ticks(0xFFFFFF00u); // wraps during the countdown
        RaceClock clock(ticks);
        int pausedFor = 0;
        // The pause hook advances the tick source by the paused time, so the start tick taken
        // after the pause can be checked exactly.
        clock.setPause([&](int milliseconds) {
            pausedFor += milliseconds;
            ticks.advance(static_cast<std::uint32_t>(milliseconds));
        });
        QSignalSpy ended(&clock, &RaceClock::countdownEnded);
        QSignalSpy shown(&clock, &RaceClock::tick);
        QVERIFY(clock.timer());
        QVERIFY(clock.CountdownArmed());
        QCOMPARE(clock.upperRowTime(0), 10000);

        ticks.advance(9990);
        QVERIFY(QTest::qWaitFor([&] { return shown.count() > 0; }));
        QCOMPARE(shown.last().at(0).toInt(), 10);
        QCOMPARE(shown.last().at(1).toBool(), true);
        QCOMPARE(ended.count(), 0);

        // 9990 + 13 ms is 3 ms past zero; the clock then pauses 100 ms and starts at that later
        // tick.
        ticks.advance(13); // a few ms below zero
        const std::uint32_t zeroPassed = ticks.now();
        QVERIFY(QTest::qWaitFor([&] { return ended.count() > 0; }));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(pausedFor, 100);
        QCOMPARE(clock.state(), ClockState::Running);
        QVERIFY(!clock.CountdownArmed());
        QCOMPARE(clock.StartTick(), zeroPassed + 100); // taken after the pause
        QVERIFY(shown.last().at(0).toInt() <= 0);

        ticks.advance(2340);
        shown.clear();
        QVERIFY(QTest::qWaitFor([&] { return shown.count() > 0; }));
        // After the start the display shows run time, 2340 ms, with the countdown flag false, and
        // no second end signal.
        QCOMPARE(shown.last().at(0).toInt(), 2340);
        QCOMPARE(shown.last().at(1).toBool(), false);
        QCOMPARE(ended.count(), 1);
    }

    void startDuringCountdownStartsAtOnce()
    {
        ManualTickSource ticks(1000);
        RaceClock clock(ticks);
        QSignalSpy ended(&clock, &RaceClock::countdownEnded);
        clock.timer();
        ticks.advance(4000);
        QVERIFY(clock.start());
        // A start during the countdown takes the current tick, 1000 + 4000, and disarms the
        // countdown, so no end signal follows even 20 s later.
        QCOMPARE(clock.StartTick(), 5000u);
        QVERIFY(!clock.CountdownArmed());
        ticks.advance(20000); // far past the countdown's end
        QTest::qWait(30);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(clock.state(), ClockState::Running);
    }

    void resetArmsTheCountdown()
    {
        ManualTickSource ticks;
        RaceClock clock(ticks);
        clock.start();
        QVERIFY(!clock.CountdownArmed());
        clock.stop();
        clock.reset();
        // Reset arms the countdown again with the 10 s default and leaves the display timer
        // stopped.
        QVERIFY(clock.CountdownArmed());
        QCOMPARE(clock.upperRowTime(0), 10000);
        QVERIFY(!clock.isRunning());
    }

    void digitRows_data()
    {
        QTest::addColumn<bool>("upper");
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("lit"); // per digit, then the two separators
        // The lit string covers six digits, then the minute and second separators; zero lights the
        // seconds' unit digit, both hundredths digits and the second separator.
        QTest::newRow("upper zero") << true << 0 << u"000000"_s << u"00011101"_s;
        QTest::newRow("upper countdown 10 s") << true << 10000 << u"001000"_s << u"00111101"_s;
        QTest::newRow("upper 12,45") << true << 12450 << u"001245"_s << u"00111101"_s;
        QTest::newRow("upper 59.59,99") << true << 3599990 << u"595999"_s << u"11111111"_s;
        // 3605000 ms is 60 min 5 s; the minutes show 00, yet every digit and separator is lit, as
        // at 59.59,99.
        QTest::newRow("upper hour and 5 s") << true << 3605000 << u"000500"_s << u"11111111"_s;
        QTest::newRow("upper below zero") << true << -7 << u"000000"_s << u"00011101"_s;
        // A lower row of 0 lights nothing, while 62500 (1.02,50) darkens only the leading minute
        // digit.
        QTest::newRow("lower none") << false << 0 << u"000000"_s << u"00000000"_s;
        QTest::newRow("lower 1.02,50") << false << 62500 << u"010250"_s << u"01111111"_s;
        QTest::newRow("lower 0,05") << false << 50 << u"000005"_s << u"00011101"_s;
    }
    void digitRows()
    {
        QFETCH(bool, upper);
        QFETCH(int, time);
        QFETCH(QString, values);
        QFETCH(QString, lit);
        const DigitRowState row = upper ? DigitRowState::upper(time) : DigitRowState::lower(time);
        QString gotValues;
        QString gotLit;
        for (std::size_t i = 0; i < 6; ++i) {
            gotValues += QString::number(row.values[i]);
            gotLit += row.lit[i] ? u'1' : u'0';
        }
        gotLit += row.minuteSeparatorLit ? u'1' : u'0';
        gotLit += row.secondSeparatorLit ? u'1' : u'0';
        QCOMPARE(gotValues, values);
        QCOMPARE(gotLit, lit);
    }

    // Ticks between two frames reach the window as the latest one only; a tick dropped when the
    // clock changed state is never shown; frames rest without ticks and come back with the next one.
    void clockFramesShowTheLatestTick()
    {
        const int frameInterval = 5;
        QList<std::pair<RaceTime, bool>> shown;
        ClockFrames frames(
            [&shown](RaceTime time, bool countingDown) {
                shown.append({time, countingDown});
            },
            [] { return frameInterval; });
        frames.keep(10, true);
        frames.keep(20, true);
        frames.keep(30, false);
        // Three ticks kept before the first frame produce a single frame holding the last one.
        QTRY_COMPARE(shown, (QList<std::pair<RaceTime, bool>>{{30, false}}));

        frames.keep(40, false);
        // drop() discards the kept 40, so four intervals pass with no frame.
        frames.drop();
        QTest::qWait(4 * frameInterval);
        QCOMPARE(shown.size(), 1);

        frames.keep(50, false);
        // Keeping 50 brings frames back, and without a further tick none is repeated.
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown.last(), (std::pair<RaceTime, bool>{50, false}));
        QTest::qWait(4 * frameInterval);
        QCOMPARE(shown.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRaceClock)
#include "tst_raceclock.moc"
