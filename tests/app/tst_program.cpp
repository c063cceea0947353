// The program itself, started as a user starts it: a copy in a folder of the test's own, with its own
// home, on Qt's offscreen screen. How it ends on a signal, and that one backup has one program.
#include "storage/timingtape.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

class TestProgram : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_root;

    QString path(const QString& name) const { return m_root->filePath(name); }
    QString programDir() const { return path(u"program"_s); }
    QString tapePath() const
    {
        return QDir(programDir()).filePath(TimingTape::fileName(QDate::currentDate()));
    }
    QString backupPath() const { return QDir(programDir()).filePath(u"Quendrel-Sicherungsdatei.txt"_s); }
    QString settingsPath() const { return path(u"config/quendrel.ini"_s); }
    QStringList tapeEvents() const
    {
        QStringList events;
        for (const TapeRecord& record : TimingTape::read(tapePath()))
            events += record.line.event;
        return events;
    }

    std::unique_ptr<QProcess> startProgram() const
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, path(u"home"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        program->setProcessEnvironment(environment);
        program->start(QDir(programDir()).filePath(u"quendrel"_s), {});
        return program;
    }
    // Up when its window is made: the tape has its start.
    bool startedCount(int starts) const
    {
        for (int wait = 0; wait < 600; ++wait) {
            if (tapeEvents().count(u"PROGRAMMSTART"_s) >= starts)
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    static void sendSignal(const QProcess& program, int signal)
    {
        ::kill(static_cast<pid_t>(program.processId()), signal);
    }

private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(programDir()) && QDir().mkpath(path(u"home"_s)));
        QVERIFY(QFile::copy(QStringLiteral(QUENDREL_PROGRAM), QDir(programDir()).filePath(u"quendrel"_s)));
    }

    // A logout (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C (SIGINT) end the program as an accepted
    // close: the tape's end, the backup and the settings are written.
    void endingSignalClosesAsAccepted_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void endingSignalClosesAsAccepted()
    {
        QFETCH(int, signal);
        const auto program = startProgram();
        QVERIFY(program->waitForStarted());
        QVERIFY(startedCount(1));
        sendSignal(*program, signal);
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QCOMPARE(tapeEvents(), QStringList({u"PROGRAMMSTART"_s, u"PROGRAMMENDE"_s}));
        QVERIFY(QFile::exists(backupPath()));
        QVERIFY(QFile::exists(settingsPath()));
    }

    // A second start on the same backup says so and ends without touching backup, tape or settings; a
    // first copy that was killed does not keep the next start out.
    void secondCopyOnOneBackup()
    {
        const auto first = startProgram();
        QVERIFY(first->waitForStarted());
        QVERIFY(startedCount(1));

        const auto second = startProgram();
        QVERIFY(second->waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += second->readAllStandardError()).contains("Quendrel läuft bereits."),
                                 30000);
        QTest::qWait(500);
        QCOMPARE(tapeEvents(), QStringList{u"PROGRAMMSTART"_s});
        QVERIFY(!QFile::exists(backupPath()));
        QVERIFY(!QFile::exists(settingsPath()));
        // Its message goes with a logout too.
        sendSignal(*second, SIGTERM);
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 1);
        QCOMPARE(tapeEvents(), QStringList{u"PROGRAMMSTART"_s});
        QVERIFY(!QFile::exists(settingsPath()));

        sendSignal(*first, SIGKILL);
        QVERIFY(first->waitForFinished());
        const auto next = startProgram();
        QVERIFY(next->waitForStarted());
        QVERIFY(startedCount(2));
        sendSignal(*next, SIGTERM);
        QVERIFY(next->waitForFinished(30000));
        QCOMPARE(next->exitCode(), 0);
        QCOMPARE(tapeEvents(), QStringList({u"PROGRAMMSTART"_s, u"PROGRAMMSTART"_s, u"PROGRAMMENDE"_s}));
    }

    // A logout while the start asks whether a run left on goes on: the program ends as an accepted
    // close, the question unanswered; the next start asks it again.
    void endingSignalDuringTheResumeQuestion()
    {
        QFile bootId(u"/proc/sys/kernel/random/boot_id"_s);
        QVERIFY(bootId.open(QIODevice::ReadOnly));
        const QString boot = QString::fromLatin1(bootId.readAll().trimmed());
        QFile tape(tapePath());
        QVERIFY(tape.open(QIODevice::WriteOnly));
        const QDateTime now = QDateTime::currentDateTime();
        tape.write(TimingTape::format(now, {u"PROGRAMMSTART"_s, u"Programm"_s, 5, {boot, u"Lauf=2"_s}}) +
                   TimingTape::format(
                       now, {u"START"_s, u"Taste"_s, 7, {u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s}}));
        tape.close();
        for (int start = 1; start <= 2; ++start) {
            const auto program = startProgram();
            QVERIFY(program->waitForStarted());
            // The question follows the run's line on the tape.
            QTRY_COMPARE_WITH_TIMEOUT(tapeEvents().count(u"OFFENER-LAUF"_s), start, 60000);
            QTest::qWait(300);
            sendSignal(*program, SIGTERM);
            QVERIFY(program->waitForFinished(30000));
            QCOMPARE(program->exitStatus(), QProcess::NormalExit);
            QCOMPARE(program->exitCode(), 0);
            // The backup of the first start is read by the second.
            QStringList events = tapeEvents().mid(tapeEvents().lastIndexOf(u"PROGRAMMSTART"_s));
            events.removeAll(u"SICHERUNG-GELESEN"_s);
            events.removeAll(u"PROTOKOLL-ZEILE"_s);
            QCOMPARE(events, QStringList({u"PROGRAMMSTART"_s, u"OFFENER-LAUF"_s, u"PROGRAMMENDE"_s}));
        }
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
