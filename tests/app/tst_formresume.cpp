#include "app/tformmain.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "protocol/protocolcolumn.h"
#include "scripteddialogs.h"
#include "storage/protocolfile.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

// A run that was on when the program was killed, offered again at the next start.
class TestFormResume : public QObject
{
    Q_OBJECT

private:
    SteadyTickSource m_ticks;
    FakeLinePorts m_ports;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<TFormMain> m_form;
    std::uint32_t m_childStart = 0;

    QString bootIdFile(const QByteArray& id) const
    {
        const QString path = m_program->path(u"boot_id_"_s + QString::fromLatin1(id));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the boot id");
        file.write(id + '\n');
        return path;
    }
    QStringList tapeEvents(QDate day = QDate::currentDate()) const
    {
        QStringList events;
        const QString tape = QDir(m_program->files().programDir).filePath(TimingTape::fileName(day));
        for (const TapeRecord& record : TimingTape::read(tape))
            events += record.line.event;
        return events;
    }
    // The child starts a run for runner 7 (typed: then runner 8 is typed in) and is killed with SIGKILL
    // while it runs.
    void crashDuringARun(const QString& bootId, const QString& then = QString())
    {
        QProcess child;
        child.start(QStringLiteral(QUENDREL_RESUME_CHILD), {m_program->path(QString()), bootId, then});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        bool isNumber = false;
        m_childStart = child.readLine().trimmed().toUInt(&isNumber);
        QVERIFY(isNumber);
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    void startAgain(const QString& bootId)
    {
        m_form = std::make_unique<TFormMain>(
            ProgramEnvironment{m_ticks, m_program->files(), m_ports, &m_dialogs, bootId});
        m_form->countdownSound().setEnabled(false);
    }
    QString field(const QString& name) const { return m_form->findChild<QLineEdit*>(name)->text(); }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QApplication::setApplicationName(u"Quendrel"_s);
    }

    void init()
    {
        m_dialogs = ScriptedDialogs();
        m_program = std::make_unique<TemporaryProgram>();
    }

    void cleanup()
    {
        m_form.reset();
        m_program.reset();
    }

    // "Ja": the clock runs on from the original start with the runner's fields; STOPP records the true time.
    void resumedRunStopsWithTheTimeSinceTheStart()
    {
        const QString boot = bootIdFile("boot-a");
        crashDuringARun(boot);
        m_dialogs.yesNoAnswers = {true};
        startAgain(boot);
        QCOMPARE(m_dialogs.questions.size(), 1);
        QVERIFY2(m_dialogs.questions[0].startsWith(u"Der Lauf von Sepp (Nr. 7) läuft seit "_s),
                 qPrintable(m_dialogs.questions[0]));
        QVERIFY(m_dialogs.questions[0].endsWith(u". Fortsetzen?"_s));
        QCOMPARE(m_form->raceClock().state(), ClockState::Running);
        QCOMPARE(m_form->raceClock().StartTick(), m_childStart);
        QCOMPARE(m_form->findChild<QComboBox*>(u"cbStartN"_s)->currentText(), u"7"_s);
        QCOMPARE(field(u"eName"_s), u"Sepp"_s);
        QCOMPARE(field(u"eVerein"_s), u"Lofer"_s);

        QTest::qWait(200);
        const std::uint32_t stopAt = m_ticks.now();
        m_form->mStopClick();
        const std::int32_t sinceStart = tickDifference(stopAt, m_childStart);
        QVERIFY(sinceStart >= 200);
        QVERIFY2(std::abs(m_form->raceClock().runTime() - sinceStart) <= 15,
                 qPrintable(u"%1 ms recorded, %2 ms since the start"_s.arg(m_form->raceClock().runTime())
                                .arg(sinceStart)));
        QCOMPARE(m_form->protocol().table().cell(0, Laeufer), u"Sepp"_s);
        QCOMPARE(m_form->protocol().table().cell(0, Lauf1), FormatRaceTime(m_form->raceClock().runTime()));
        QCOMPARE(tapeEvents().mid(tapeEvents().lastIndexOf(u"PROGRAMMSTART"_s)),
                 QStringList({u"PROGRAMMSTART"_s, u"OFFENER-LAUF"_s, u"START"_s, u"STOPP"_s, u"ZEILE"_s}));
    }

    // The runner typed while he ran is the one resumed: "Ja" and STOPP record his run; the question names
    // him. A second crash of the resumed run still names the run's true start.
    void resumeTakesTheRunnerTypedDuringTheRun()
    {
        const QString boot = bootIdFile("boot-a");
        crashDuringARun(boot, u"typed"_s);
        QTest::qWait(1100); // the resumption is written a second later than the start
        m_dialogs.yesNoAnswers = {true};
        startAgain(boot);
        QCOMPARE(m_dialogs.questions.size(), 1);
        const QString question = m_dialogs.questions[0];
        QVERIFY2(question.startsWith(u"Der Lauf von Anna (Nr. 8) läuft seit "_s), qPrintable(question));
        QCOMPARE(field(u"eVerein"_s), u"Unken"_s);

        // The resumed program dies too; the next start names the first start's time, not the resumption's.
        m_form.reset();
        m_dialogs = ScriptedDialogs();
        m_dialogs.yesNoAnswers = {true};
        startAgain(boot);
        QCOMPARE(m_dialogs.questions, QStringList{question});
        m_form->mStopClick();
        QCOMPARE(m_form->protocol().table().cell(0, Nr), u"8"_s);
        QCOMPARE(m_form->protocol().table().cell(0, Laeufer), u"Anna"_s);
        QCOMPARE(m_form->protocol().table().cell(0, Ort), u"Unken"_s);
    }

    // Killed after the tape's STOPP line and before the backup's rename: the next start puts the run back
    // from the tape, writes the backup and says so; the start after that finds nothing missing. So also
    // where the backup went to the user's data folder (its place beside the program taken by a folder)
    // while the tape stayed beside the program, and where the killed program ran on an earlier day by
    // the calendar (its race day's tape is not today's), and where the next start was killed too while
    // it wrote the backup with the run put back.
    void runStoppedBeforeItsBackupIsPutBack_data()
    {
        QTest::addColumn<bool>("backupInUserData");
        QTest::addColumn<QDateTime>("childClock"); // invalid: the machine's
        QTest::addColumn<int>("kills");
        QTest::newRow("backup beside the program") << false << QDateTime() << 1;
        QTest::newRow("backup in the user's data folder") << true << QDateTime() << 1;
        QTest::newRow("killed a minute before midnight")
            << false << QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59)) << 1;
        QTest::newRow("the next start killed too") << false << QDateTime() << 2;
    }
    void runStoppedBeforeItsBackupIsPutBack()
    {
        QFETCH(bool, backupInUserData);
        QFETCH(QDateTime, childClock);
        QFETCH(int, kills);
        const QString boot = bootIdFile("boot-a");
        if (backupInUserData)
            QVERIFY(QDir().mkpath(m_program->files().BackupFilePath()));
        QProcess child;
        if (childClock.isValid()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"LD_PRELOAD"_s, u"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"_s);
            environment.insert(u"FAKETIME"_s, childClock.toString(u"'@'yyyy-MM-dd HH:mm:ss"_s));
            // The tick goes on as the machine's.
            environment.insert(u"FAKETIME_DONT_FAKE_MONOTONIC"_s, u"1"_s);
            // With the sanitizers the preloaded library comes before their runtime.
            environment.insert(u"ASAN_OPTIONS"_s,
                               environment.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
            child.setProcessEnvironment(environment);
        }
        // Started again, the child dies in its start, as it writes the backup with Sepp's run put back.
        for (int kill = 0; kill < kills; ++kill) {
            child.start(QStringLiteral(QUENDREL_STOP_CRASH_CHILD), {m_program->path(QString()), boot});
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }
        const QString backup =
            backupInUserData ? m_program->files().backupInUserData() : m_program->files().BackupFilePath();
        const auto backupRows = [&] {
            QStringList names;
            for (const ProtocolTable::Row& row :
                 LoadProtocolText(backup).value_or(QList<ProtocolTable::Row>{}))
                names += row[Laeufer];
            return names;
        };
        QCOMPARE(backupRows(), QStringList{u"Anna"_s});
        const QDate raceDay = childClock.isValid() ? childClock.date() : QDate::currentDate();
        QCOMPARE(tapeEvents(raceDay).mid(tapeEvents(raceDay).lastIndexOf(u"STOPP"_s), 2),
                 QStringList({u"STOPP"_s, u"ZEILE"_s}));

        startAgain(boot);
        const ProtocolTable& table = m_form->protocol().table();
        QCOMPARE(table.rowCount(), 2);
        const int sepp = table.findRow(Laeufer, u"Sepp"_s);
        QVERIFY(sepp >= 0);
        QVERIFY(table.findRow(Laeufer, u"Anna"_s) >= 0);
        QCOMPARE(table.cell(sepp, Nr), u"7"_s);
        QVERIFY(!table.cell(sepp, Platz).isEmpty());
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messages[0].contains(u"Lauf von Sepp (Nr. 7): "_s + table.cell(sepp, Lauf1)),
                 qPrintable(m_dialogs.messages[0]));
        QCOMPARE(backupRows().size(), 2);
        QVERIFY(backupRows().contains(u"Sepp"_s));
        // Nothing is offered: the run ended.
        QCOMPARE(m_dialogs.questions, QStringList{});
        // The broken-off race day goes on on its tape.
        QCOMPARE(tapeEvents(raceDay).count(u"PROGRAMMSTART"_s), kills + 1);

        m_form.reset();
        m_dialogs = ScriptedDialogs();
        startAgain(boot);
        QCOMPARE(m_dialogs.messages, QStringList{});
        QCOMPARE(m_form->protocol().table().rowCount(), 2);
    }

    // "Nein", or a start on another boot: the clock stays ready and the tape notes the run as abandoned.
    void noResume_data()
    {
        QTest::addColumn<QByteArray>("bootAfter");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::newRow("Nein") << QByteArray("boot-a") << false << true;
        QTest::newRow("another boot") << QByteArray("boot-b") << true << false;
    }

    void noResume()
    {
        QFETCH(QByteArray, bootAfter);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        crashDuringARun(bootIdFile("boot-a"));
        m_dialogs.yesNoAnswers = {answer};
        startAgain(bootIdFile(bootAfter));
        QCOMPARE(m_form->raceClock().state(), ClockState::Ready);
        QCOMPARE(m_dialogs.questions.size(), asked ? 1 : 0);
        if (!asked) {
            QCOMPARE(m_dialogs.messages.size(), 1);
            QVERIFY2(m_dialogs.messages[0].startsWith(u"Der Lauf von Sepp (Nr. 7) lief seit "_s),
                     qPrintable(m_dialogs.messages[0]));
        }
        QCOMPARE(tapeEvents().mid(tapeEvents().lastIndexOf(u"PROGRAMMSTART"_s)),
                 QStringList({u"PROGRAMMSTART"_s, u"OFFENER-LAUF"_s, u"LAUF-ABGEBROCHEN"_s}));
        // Nothing is offered a second time.
        m_form.reset();
        m_dialogs = ScriptedDialogs();
        startAgain(bootIdFile("boot-a"));
        QCOMPARE(m_dialogs.questions, QStringList{});
        QCOMPARE(m_form->raceClock().state(), ClockState::Ready);
    }
};

QTEST_MAIN(TestFormResume)
#include "tst_formresume.moc"
