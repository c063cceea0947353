// The program under a desktop's limit of 1,024 open files while a crowd floods its live page with
// connections that never finish their request: every STOPP reaches the tape and the backup, the window
// goes on painting, no message box opens, and SIGTERM ends the program as usual.
#include "floodconnections.h"
#include "freeport.h"
#include "storage/timingtape.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;

class TestLiveFlood : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

    QString programDir() const { return m_root.filePath(u"program"_s); }
    QStringList tapeEvents() const
    {
        QStringList events;
        const QString tape = QDir(programDir()).filePath(TimingTape::fileName(QDate::currentDate()));
        for (const TapeRecord& record : TimingTape::read(tape))
            events += record.line.event;
        return events;
    }
    QByteArray backup() const
    {
        QFile file(QDir(programDir()).filePath(u"Quendrel-Sicherungsdatei.txt"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray answerOf(QProcess& child)
    {
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(60000))
                return {};
        }
        return child.readLine().trimmed();
    }

private Q_SLOTS:
    void floodedProgramGoesOn()
    {
        // The test's own end holds the flood.
        rlimit own{};
        getrlimit(RLIMIT_NOFILE, &own);
        own.rlim_cur = own.rlim_max;
        setrlimit(RLIMIT_NOFILE, &own);
        if (own.rlim_cur < 2048)
            QSKIP("this machine allows fewer than 2,048 open files to the test");

        const quint16 port = freePort();
        QVERIFY(QDir().mkpath(programDir()) && QDir().mkpath(m_root.filePath(u"config"_s)));
        QFile settings(m_root.filePath(u"config/quendrel.ini"_s));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(
            "[General]\nPort1=0\nPort2=0\nSound=0\nMonitor=0\nTimer=0\nLauf=1\n[Live]\nEin=1\nPort=" +
            QByteArray::number(port) + "\n");
        settings.close();

        QProcess child;
        child.start(QStringLiteral(QUENDREL_LIVE_FLOOD_PROGRAM_CHILD),
                    {m_root.path(), m_root.filePath(u"boot_id"_s), u"1024"_s});
        QCOMPARE(answerOf(child), QByteArray("bereit 1"));

        // 1,098 connections from 9 addresses, more than the program may open files.
        const std::vector<int> flood = floodConnections(port, "127.0.4", 9, 122);
        QVERIFY(!flood.empty());
        QTest::qWait(1000);
        for (int run = 1; run <= 3; ++run) {
            child.write("lauf " + QByteArray::number(run) + '\n');
            QCOMPARE(answerOf(child), "lauf " + QByteArray::number(run) + " 1");
        }
        QCOMPARE(tapeEvents().count(u"STOPP"_s), 3);
        for (int run = 1; run <= 3; ++run)
            QVERIFY2(backup().contains(QByteArray(QByteArray("Gast ") + QByteArray::number(run))),
                     backup().constData());

        ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(tapeEvents().last(), u"PROGRAMMENDE"_s);
        for (const int socket : flood)
            ::close(socket);
    }
};

QTEST_MAIN(TestLiveFlood)
#include "tst_liveflood.moc"
