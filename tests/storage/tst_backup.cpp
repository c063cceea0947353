#include "app/programfiles.h"
#include "backupprotocols.h"
#include "storage/protocolfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(int version)
{
    ProtocolTable table;
    fillBackupProtocol(table, version);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteProtocolText(table, buffer);
    return buffer.data();
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileWritingLeavesACompleteFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Quendrel-Sicherungsdatei.txt"_s);
        const QByteArray versions[] = {bytesOf(0), bytesOf(1)};
        ProtocolTable older;
        fillBackupProtocol(older, 0);
        QVERIFY(SaveProtocolText(older, path));
        QRandomGenerator random(7);
        for (int kill = 0; kill < 20; ++kill) {
            QProcess writer;
            writer.start(QStringLiteral(QUENDREL_BACKUP_WRITER), {u"loop"_s, path});
            QVERIFY(writer.waitForStarted());
            if (kill == 0) // the writer really gets through whole writes
                QTRY_COMPARE_WITH_TIMEOUT(fileContents(path) == versions[1], true, 20000);
            QTest::qWait(static_cast<int>(random.bounded(20, 150)));
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            const QByteArray left = fileContents(path);
            QVERIFY2(left == versions[0] || left == versions[1],
                     qPrintable(u"torn file of %1 bytes after kill %2"_s.arg(left.size()).arg(kill)));
        }
    }

    void backupBesideTheProgramUnlessItCantBeWritten()
    {
        QTemporaryDir root;
        ProgramFiles files{root.path(), u"quendrel"_s, root.filePath(u"data"_s), QString()};
        const QString name = QCoreApplication::applicationName() + u"-Sicherungsdatei.txt"_s;
        QCOMPARE(files.BackupFilePath(), root.filePath(name));
        // A folder this process may not write (as root every existing folder is writable).
        files.programDir = root.filePath(u"not-there"_s);
        QCOMPARE(files.BackupFilePath(), root.filePath(u"data/"_s + name));
        QVERIFY(QFileInfo(root.filePath(u"data"_s)).isDir());
    }

    void failingDeviceKeepsTheOlderFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Quendrel-Sicherungsdatei.txt"_s);
        ProtocolTable older;
        fillBackupProtocol(older, 0);
        QVERIFY(SaveProtocolText(older, path));
        const QByteArray olderBytes = fileContents(path);
        const QString limit = QString::number(bytesOf(1).size() / 2);
        QCOMPARE(QProcess::execute(QStringLiteral(QUENDREL_BACKUP_WRITER), {u"limit"_s, limit, path}), 1);
        QCOMPARE(fileContents(path), olderBytes);
        // With room enough the same write goes through.
        QCOMPARE(
            QProcess::execute(QStringLiteral(QUENDREL_BACKUP_WRITER), {u"limit"_s, u"100000000"_s, path}), 0);
        QCOMPARE(fileContents(path), bytesOf(1));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
