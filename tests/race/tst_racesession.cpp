#include "headlessrace.h"
#include "race/tapereplay.h"

#include <QFileInfo>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// A whole race day driven at random through a live session, step by step against the protocol the
// rules make; at the end the backup and the protocol rebuilt from the tape.
class TestRaceSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Every step syncs the backup and the tape to the disk; in memory that costs nothing.
        if (QFileInfo(u"/dev/shm"_s).isWritable())
            qputenv("TMPDIR", "/dev/shm");
    }

    void headlessRace_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        // QUENDREL_RACE_SEED replays one race that failed.
        bool isNumber = false;
        const quint32 chosen = qEnvironmentVariable("QUENDREL_RACE_SEED").toUInt(&isNumber);
        if (isNumber) {
            QTest::newRow("chosen seed") << chosen << 3000;
            return;
        }
        QTest::newRow("seed 1") << 1u << 2000;
        QTest::newRow("seed 20261213") << 20261213u << 2000;
    }
    void headlessRace()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        HeadlessRace race(seed);
        QStringList done;
        for (int step = 0; step < steps; ++step) {
            done.append(u"%1: "_s.arg(step) + race.step());
            const QString mismatch = race.mismatch();
            if (!mismatch.isEmpty())
                QFAIL(qPrintable(u"seed %1, after step %2 (QUENDREL_RACE_SEED=%1 replays it)\n"_s.arg(seed).arg(step) +
                                 done.mid(qMax(0, done.size() - 12)).join(u'\n') + u"\n"_s + mismatch));
        }
        const QByteArray backup = race.backupFile();
        QCOMPARE(backup, race.modelBackup());

        race.session().end();
        const TapeReplay replay = TapeReplay::ofFile(race.session().tapePath());
        QCOMPARE(replay.skippedLines(), 0);
        QCOMPARE(replay.runs().size(), 1);
        const TapeReplay::ProgramRun& run = replay.runs().last();
        QVERIFY(!run.brokenOff);
        QCOMPARE(run.runCount, race.model().runCount());
        ProtocolTable rebuilt;
        rebuilt.setRows(run.rowsAtEnd);
        QCOMPARE(TapeReplay::storedRows(rebuilt), backup.mid(backup.indexOf('\n') + 1));
    }
};

QTEST_GUILESS_MAIN(TestRaceSession)
#include "tst_racesession.moc"
