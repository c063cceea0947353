#include "headlessrace.h"
#include "race/tapereplay.h"
#include "settings/racesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// A whole race day driven at random through a live session, step by step against the protocol the
// rules make; at the end the backup and the protocol rebuilt from the tape. The day starts at 23:00 and
// runs past midnight, and now and then the wall clock is set back or on.
class TestRaceSession : public QObject
{
    Q_OBJECT

private:
    QStringList m_done;

    // Steps until count steps are done, or until a step leaves the session and the model apart.
    void drive(HeadlessRace& race, quint32 seed, int count)
    {
        for (int step = 0; step < count; ++step) {
            m_done.append(u"%1: "_s.arg(m_done.size()) + race.step());
            verifyMatch(race, seed);
            if (QTest::currentTestFailed())
                return;
        }
    }
    void verifyMatch(HeadlessRace& race, quint32 seed)
    {
        const QString mismatch = race.mismatch();
        if (!mismatch.isEmpty())
            QFAIL(qPrintable(u"seed %1 (QUENDREL_RACE_SEED=%1 replays it), after:\n"_s.arg(seed) +
                             m_done.mid(qMax(0, m_done.size() - 12)).join(u'\n') + u"\n"_s + mismatch));
    }
    // The day ends: the backup holds the protocol, and the tape, replayed, gives the same rows.
    static void verifyDayEnd(HeadlessRace& race, int programRuns)
    {
        const QByteArray backup = race.backupFile();
        QCOMPARE(backup, race.modelBackup());
        race.session().end();
        const TapeReplay replay = TapeReplay::ofFile(race.session().tapePath());
        QCOMPARE(replay.skippedLines(), 0);
        QCOMPARE(replay.runs().size(), programRuns);
        for (int run = 0; run < programRuns; ++run)
            QCOMPARE(replay.runs()[run].brokenOff, run + 1 < programRuns);
        const TapeReplay::ProgramRun& last = replay.runs().last();
        QCOMPARE(last.runCount, race.model().runCount());
        ProtocolTable rebuilt;
        rebuilt.setRows(last.rowsAtEnd);
        QCOMPARE(TapeReplay::storedRows(rebuilt), backup.mid(backup.indexOf('\n') + 1));
    }
    // QUENDREL_RACE_SEED replays one race that failed.
    static bool chosenSeed(quint32& seed)
    {
        bool isNumber = false;
        seed = qEnvironmentVariable("QUENDREL_RACE_SEED").toUInt(&isNumber);
        return isNumber;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Every step syncs the backup and the tape to the disk; in memory that costs nothing.
        if (QFileInfo(u"/dev/shm"_s).isWritable())
            qputenv("TMPDIR", "/dev/shm");
    }
    void init() { m_done.clear(); }

    void headlessRace_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        quint32 seed = 0;
        if (chosenSeed(seed)) {
            QTest::newRow("chosen seed") << seed << 3000;
            return;
        }
        QTest::newRow("seed 1") << 1u << 1000;
        QTest::newRow("seed 20261213") << 20261213u << 1000;
    }
    void headlessRace()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        HeadlessRace race(seed);
        race.setClockJumps(true);
        drive(race, seed, steps);
        if (QTest::currentTestFailed())
            return;
        verifyDayEnd(race, 1);
    }

    // The program dies with the backup of an earlier step on the disk (its later writes never made
    // it), maybe with a run on; the next start puts back from the tape what the backup lacks, the run
    // goes on or is abandoned, and the race goes on. The race crosses midnight between the backup and
    // the crash; the first restart may be killed too, before it put anything back.
    void crashAndRestart_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("backupKeptAt");
        QTest::addColumn<int>("crashAt");
        QTest::addColumn<bool>("running");
        QTest::addColumn<HeadlessRace::RunLeft>("runLeft");
        QTest::addColumn<bool>("startUpKilled");
        using RunLeft = HeadlessRace::RunLeft;
        quint32 seed = 0;
        if (chosenSeed(seed)) {
            for (const bool killed : {false, true}) {
                const QString twice = killed ? u", restart killed"_s : QString();
                QTest::newRow(qPrintable(u"chosen seed, clock at rest"_s + twice))
                    << seed << 500 << 520 << false << RunLeft::GoOn << killed;
                QTest::newRow(qPrintable(u"chosen seed, run goes on"_s + twice))
                    << seed << 500 << 520 << true << RunLeft::GoOn << killed;
                QTest::newRow(qPrintable(u"chosen seed, run abandoned"_s + twice))
                    << seed << 500 << 520 << true << RunLeft::Abandon << killed;
                QTest::newRow(qPrintable(u"chosen seed, other boot"_s + twice))
                    << seed << 500 << 520 << true << RunLeft::OtherBoot << killed;
            }
            return;
        }
        QTest::newRow("seed 2, many changes lost") << 2u << 200 << 450 << false << RunLeft::GoOn << false;
        QTest::newRow("seed 3, a few changes lost, run goes on")
            << 3u << 430 << 450 << true << RunLeft::GoOn << false;
        QTest::newRow("seed 4, nothing lost, run abandoned")
            << 4u << 450 << 450 << true << RunLeft::Abandon << false;
        QTest::newRow("seed 5, run on another boot")
            << 5u << 440 << 450 << true << RunLeft::OtherBoot << false;
        QTest::newRow("seed 6, restart killed, many changes lost")
            << 6u << 200 << 450 << false << RunLeft::GoOn << true;
        QTest::newRow("seed 7, restart killed, run goes on")
            << 7u << 430 << 450 << true << RunLeft::GoOn << true;
        QTest::newRow("seed 8, restart killed, run on another boot")
            << 8u << 440 << 450 << true << RunLeft::OtherBoot << true;
    }
    void crashAndRestart()
    {
        QFETCH(quint32, seed);
        QFETCH(int, backupKeptAt);
        QFETCH(int, crashAt);
        QFETCH(bool, running);
        QFETCH(HeadlessRace::RunLeft, runLeft);
        QFETCH(bool, startUpKilled);
        HeadlessRace race(seed);
        race.setClockJumps(true);
        drive(race, seed, backupKeptAt);
        const QByteArray kept = race.backupFile();
        drive(race, seed, crashAt - backupKeptAt);
        // The race goes on until the clock is as the case wants it.
        while ((race.isRunning() != running || race.isCountingDown()) && !QTest::currentTestFailed())
            drive(race, seed, 1);
        if (QTest::currentTestFailed())
            return;
        const bool lost = race.lostChanges(kept);

        race.crashAndRestart(kept, runLeft, startUpKilled);
        m_done.append(u"crash and restart"_s);
        verifyMatch(race, seed);
        QCOMPARE(race.informed().size(), lost ? 1 : 0);
        drive(race, seed, 300);
        if (QTest::currentTestFailed())
            return;
        verifyDayEnd(race, startUpKilled ? 3 : 2);
    }

    // A run started after midnight and left on by a crash; the clock is set back before the restart,
    // which goes on with the run and stops it; after the next crash it is neither offered again nor
    // recorded twice.
    void clockSetBackAcrossMidnightOffersNoRunTwice()
    {
        const quint32 seed = 9;
        HeadlessRace race(seed);
        race.setWallClock(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 5)));
        while (!race.isRunning() && !QTest::currentTestFailed())
            drive(race, seed, 1);
        race.setWallClock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 50)));
        race.crashAndRestart(race.backupFile(), HeadlessRace::RunLeft::GoOn);
        m_done.append(u"crash and restart, the run goes on"_s);
        verifyMatch(race, seed);
        while (race.isRunning() && !QTest::currentTestFailed())
            drive(race, seed, 1);
        race.crashAndRestart(race.backupFile(), HeadlessRace::RunLeft::GoOn);
        m_done.append(u"crash and restart, no run on"_s);
        verifyMatch(race, seed);
        QVERIFY(!race.isRunning());
        verifyDayEnd(race, 3);
    }

    // A backup read ahead gives way to a newer one that turned up before the start took it: the start
    // reads the newest, and the next change writes over that one.
    void backupReadAheadGivesWayToANewerOne()
    {
        const TemporaryProgram program;
        const ManualTickSource ticks(0);
        FakeLinePorts ports;
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        };
        write(program.files().BackupFilePath(), "1.\t7\tToni\r\n");
        RaceSession session({ticks, ports, program.files(), program.path(u"boot_id"_s)});
        session.readBackupAhead();
        write(program.files().backupInUserData(), "1.\t8\tSepp\r\n");
        QFile newer(program.files().backupInUserData());
        QVERIFY(
            newer.open(QIODevice::ReadWrite) &&
            newer.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        session.begin(RaceSettings{});
        QCOMPARE(session.protocol().table().rowCount(), 1);
        QCOMPARE(session.protocol().table().row(0)[ProtocolColumn::Nr], u"8"_s);
        QCOMPARE(session.backupPath(), program.files().backupInUserData());
    }
};

QTEST_GUILESS_MAIN(TestRaceSession)
#include "tst_racesession.moc"
