#pragma once

#include "manualticksource.h"
#include "platform/fakelineports.h"
#include "protocolmodel.h"
#include "race/racesession.h"
#include "temporaryprogram.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <memory>

// A live race session in a program folder of its own, driven as the window drives it (keys, light
// barriers on fake ports, the grid's edits, the settings dialog), with the protocol the rules make
// beside it.
class HeadlessRace
{
public:
    explicit HeadlessRace(quint32 seed);
    ~HeadlessRace();

    RaceSession& session() { return *m_session; }
    const ProtocolModel& model() const { return m_model; }

    // One command, chosen at random among those the clock's state allows; returns what it was.
    QString step();
    // Whether a backup lacks rows the protocol has now.
    bool lostChanges(const QByteArray& backupLeft) const;
    // What the operator does with a run left on by a crash, asked at the next start; on another boot
    // he is not asked.
    enum class RunLeft
    {
        GoOn,
        Abandon,
        OtherBoot
    };
    // The program ends without a word (the session is gone, no PROGRAMMENDE) and leaves this backup
    // behind (none when empty); a new session starts in the same folder.
    // startUpKilled: the first restart is killed too, after its start-up lines and before it put back
    // what the tape held (it leaves the same backup behind).
    void crashAndRestart(const QByteArray& backupLeft, RunLeft runLeft, bool startUpKilled = false);
    // The wall clock: it runs with the ticks, and now and then the operator or the network sets it.
    void setWallClock(const QDateTime& now) { m_wallClock = now; }
    // Whether the race sets the wall clock at random now and then (back across midnight, forward).
    void setClockJumps(bool jumps) { m_clockJumps = jumps; }
    // The messages the session gave the operator.
    const QStringList& informed() const { return m_informed; }
    bool isRunning() const { return m_state == ClockState::Running; }
    bool isCountingDown() const { return m_state == ClockState::Countdown; }

    // What differs between the session and the model; empty when nothing does.
    QString mismatch();
    // The backup file the model's protocol makes.
    QByteArray modelBackup() const;
    QByteArray backupFile() const;

private:
    static constexpr int StartPort = 3;
    static constexpr int StopPort = 4;

    enum class Barriers
    {
        None,
        One,
        Two
    };

    void startSession();
    // Cuts the tape after the last program start's backup rows, as a kill in the start-up does.
    void cutTapeAfterStartUp(const QString& path);
    int chance(int below) { return static_cast<int>(m_random.bounded(below)); }
    bool oneIn(int n) { return chance(n) == 0; }
    void advanceTicks();
    RunnerEntry someRunner();
    // A barrier's line goes on (a trigger) at tick, after going off.
    void pulse(int port, std::uint32_t tick);
    // The tick of a pulse on port now, at least a lock period after that port's last one.
    std::uint32_t pulseTick(int port);
    void arm(int tag);
    void expect(bool condition, const QString& what);

    QString startByKey();
    QString startByBarrier();
    QString startByCountdown();
    QString stopByKey();
    QString stopByBarrier();
    QString barrierNoise();
    QString resetClock();
    QString startList();
    QString fallOfStoppedRun();
    QString protocolCommand();
    QString settings();
    QString protocolFile();
    void started();
    void stopped(std::uint32_t stopTick);
    void writeBootId(const QString& id);
    int expectStoppedRunRow();

    ManualTickSource m_ticks;
    QDateTime m_wallClock{QDate(2026, 12, 12), QTime(23, 0)};
    bool m_clockJumps = false;
    FakeLinePorts m_ports;
    TemporaryProgram m_program;
    std::unique_ptr<RaceSession> m_session;
    ProtocolModel m_model;
    QRandomGenerator m_random;

    ClockState m_state = ClockState::Ready;
    Barriers m_barriers = Barriers::One;
    int m_countdown = 0;
    int m_starts = 0;
    std::uint32_t m_timerTick = 0;
    std::uint32_t m_startTick = 0;
    std::uint32_t m_lastPulse[2] = {0, 0};
    RunnerEntry m_runner;
    QList<RunnerEntry> m_startList;
    int m_listPosition = -1;
    QStringList m_problems;
    QStringList m_informed;
    QStringList m_savedFiles;
    // The backup a start read and ranked, which stays as it was until the next change writes it.
    QByteArray m_backupRead;
};
