/*
 * Checks that a backup protocol is written whole or not at all, and lands where it can be written.
 * Each test writes through SaveProtocolText, BackupFile or a separate writer process, then
 * compares the file byte for byte with bytesOf, the text WriteProtocolText makes of the same
 * table. Failures are staged with immutable files and folders, a small mounted disk filled up,
 * file syncs made to fail, and a writer that is killed or held to a file size limit. Cases that
 * need root are skipped when these can't be set up.
 */
#include "backupprotocols.h"
#include "immutablepath.h"
#include "settings/programfiles.h"
#include "smalldisk.h"
#include "storage/backupfile.h"
#include "storage/programlock.h"
#include "storage/protocolfile.h"
#include "syncedfolders.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The exact bytes a save of this version is expected to leave; runners must be the count the saved
// table was filled with.
QByteArray bytesOf(int version, int runners = 4000)
{
    ProtocolTable table;
    fillBackupProtocol(table, version, runners);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteProtocolText(table, buffer);
    return buffer.data();
}

// An unreadable or missing file reads as empty, so a comparison with a version's bytes fails
// instead of stopping the test.
QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString BackupName = u"Quendrel-Sicherungsdatei.txt"_s;

// A program folder and a user data folder (not yet made), each with its place for the backup.
struct BackupPlaces
{
    // root must stay declared first, because the paths below are built from it in declaration
    // order and would otherwise read it before it exists.
    QTemporaryDir root;
    QString programDir = root.filePath(u"program"_s);
    QString besideProgram = programDir + u'/' + BackupName;
    // The data folder is not made here; write() makes it when it is needed.
    QString inUserData = root.filePath(u"data/"_s + BackupName);

    BackupPlaces() { QDir().mkpath(programDir); }
    void write(const QString& path, int version) const
    {
        ProtocolTable table;
        fillBackupProtocol(table, version);
        QDir().mkpath(QFileInfo(path).path());
        // qFatal ends the whole test program, since a case can't go on without its setup file.
        if (!SaveProtocolText(table, path))
            qFatal("cannot write %s", qPrintable(path));
    }
};

// Two tables, versions 0 and 1, are kept for the whole run and shared by the tests. Each is filled
// on first use, while its row count is still 1, and version must be 0 or 1.
const ProtocolTable& protocol(int version)
{
    static ProtocolTable versions[2];
    if (versions[version].rowCount() == 1)
        fillBackupProtocol(versions[version], version);
    return versions[version];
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
        // A fixed seed gives the same 20 waits of 20 to 149 ms on every run.
        QRandomGenerator random(7);
        for (int kill = 0; kill < 20; ++kill) {
            QProcess writer;
            writer.start(QStringLiteral(QUENDREL_BACKUP_WRITER), {u"loop"_s, path});
            QVERIFY(writer.waitForStarted());
            // The writer really gets through whole writes. It goes on rewriting the file, so what is
            // waited on is that the newer version was seen once.
            bool newerSeen = false;
            // Once the newer version has been seen, the flag stays true and the file is no longer
            // read.
            const auto seeNewer = [&] { return newerSeen = newerSeen || fileContents(path) == versions[1]; };
            // Only the first round waits, for up to 20 s, for a finished write. Later rounds kill
            // after the random wait alone, so some kills land in the middle of a write.
            if (kill == 0)
                QTRY_VERIFY_WITH_TIMEOUT(seeNewer(), 20000);
            QTest::qWait(static_cast<int>(random.bounded(20, 150)));
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            const QByteArray left = fileContents(path);
            // Any mix of the two versions, or a shorter file, counts as a torn file.
            QVERIFY2(left == versions[0] || left == versions[1],
                     qPrintable(u"torn file of %1 bytes after kill %2"_s.arg(left.size()).arg(kill)));
        }
        // Whatever the killed writes left beside the backup goes at the next start.
        BackupFile(path, folder.filePath(u"data/"_s + BackupName)).removeLeftovers();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{BackupName});
    }

    void leftoversOfOurOwnBackupAreRemoved()
    {
        BackupPlaces places;
        places.write(places.besideProgram, 0);
        places.write(places.inUserData, 1);
        // A leftover is the backup's name, a dot and six letters or digits. Each name in others
        // differs by one of these and must stay: five or seven characters, a hyphen, a tilde, or
        // another or longer base name.
        const QStringList leftovers = {BackupName + u".Ab12Cd"_s, BackupName + u".zzzzzz"_s};
        const QStringList others = {BackupName + u".Ab12C"_s,  BackupName + u".Ab12Cde"_s,
                                    BackupName + u".Ab-2Cd"_s, u"Quendrel-Sicherungsdatei.txt~"_s,
                                    u"Anderes.txt.Ab12Cd"_s,   u"x"_s + BackupName + u".Ab12Cd"_s};
        for (const QString& folder : {places.programDir, places.root.filePath(u"data"_s)}) {
            for (const QString& name : leftovers + others)
                QVERIFY(QFile(folder + u'/' + name).open(QIODevice::WriteOnly));
            QDir(folder).mkdir(BackupName + u".Dir123"_s); // a folder is never ours
        }
        BackupFile(places.besideProgram, places.inUserData).removeLeftovers();
        for (const QString& folder : {places.programDir, places.root.filePath(u"data"_s)}) {
            QStringList expected = others + QStringList{BackupName, BackupName + u".Dir123"_s};
            expected.sort();
            // Dot entries are left out and hidden ones kept, so only what the folder really holds
            // is compared.
            QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            left.sort();
            QCOMPARE(left, expected);
        }
        // Removing leftovers leaves the backup beside the program byte for byte.
        QCOMPARE(fileContents(places.besideProgram), bytesOf(0));
    }

    void folderGoesToDiskAfterTheRename()
    {
        QTemporaryDir folder;
        // The list is process-wide, so it is emptied first to count only this save's syncs.
        SyncedFolders().clear();
        QVERIFY(SaveProtocolText(protocol(0), folder.filePath(BackupName)));
        // The canonical path is compared because the fsync hook resolves the descriptor through
        // /proc/self/fd, which yields the path with its links resolved.
        QCOMPARE(SyncedFolders(), QStringList{QFileInfo(folder.path()).canonicalFilePath()});
        // No write, no sync.
        QVERIFY(!SaveProtocolText(protocol(0), folder.filePath(u"no/such/folder.txt"_s)));
        QCOMPARE(SyncedFolders().size(), 1);
    }

    void backupThatCantBeReplacedMovesToTheUserData()
    {
        BackupPlaces places;
        SKIP_WITHOUT_IMMUTABLE_FILES(places.programDir);
        places.write(places.besideProgram, 0);
        // The backup is locked only after it was written, so it can still be read but not
        // replaced.
        const ImmutablePath locked(places.besideProgram);
        QVERIFY(locked.isSet());
        BackupFile backup(places.besideProgram, places.inUserData);
        QCOMPARE(backup.takeNewest(), places.besideProgram);
        // MovedToUserData: the new version went to the user data path, and path() follows it
        // there.
        QCOMPARE(backup.save(protocol(1)), BackupFile::Saved::MovedToUserData);
        QCOMPARE(backup.path(), places.inUserData);
        QCOMPARE(fileContents(places.inUserData), bytesOf(1));
        QCOMPARE(fileContents(places.besideProgram), bytesOf(0));
        // No temporary file is left beside the locked backup.
        QCOMPARE(QDir(places.programDir).entryList(QDir::Files | QDir::Hidden), QStringList{BackupName});
        // From then on it is written there, as any backup is.
        QCOMPARE(backup.save(protocol(0)), BackupFile::Saved::Here);
        QCOMPARE(fileContents(places.inUserData), bytesOf(0));
    }

    void readOnlyProgramFolder()
    {
        BackupPlaces places;
        SKIP_WITHOUT_IMMUTABLE_FILES(places.programDir);
        {
            // This first lock ends with the block, so the backup can be written beside the program
            // before the folder is locked again.
            const ImmutablePath locked(places.programDir);
            QVERIFY(locked.isSet());
            // An installed program without a backup beside it: the user's data folder holds the backup.
            BackupFile installed(places.besideProgram, places.inUserData);
            QCOMPARE(installed.path(), places.inUserData);
            QCOMPARE(installed.takeNewest(), QString());
            QCOMPARE(installed.save(protocol(0)), BackupFile::Saved::Here);
            QCOMPARE(fileContents(places.inUserData), bytesOf(0));
        }
        // Removed so that the backup beside the program is the only one, and takeNewest picks it.
        QFile::remove(places.inUserData);
        places.write(places.besideProgram, 0);
        const ImmutablePath locked(places.programDir);
        BackupFile backup(places.besideProgram, places.inUserData);
        QCOMPARE(backup.takeNewest(), places.besideProgram);
        QCOMPARE(backup.save(protocol(1)), BackupFile::Saved::MovedToUserData);
        QCOMPARE(fileContents(places.inUserData), bytesOf(1));
    }

    void nowhereToWrite()
    {
        BackupPlaces places;
        SKIP_WITHOUT_IMMUTABLE_FILES(places.programDir);
        places.write(places.besideProgram, 0);
        // The data folder is made before it is locked, because root stays writable and a missing
        // data folder could still be made.
        QDir().mkpath(places.root.filePath(u"data"_s));
        const ImmutablePath lockedFile(places.besideProgram);
        const ImmutablePath lockedData(places.root.filePath(u"data"_s));
        BackupFile backup(places.besideProgram, places.inUserData);
        QCOMPARE(backup.save(protocol(1)), BackupFile::Saved::Failed);
        // A second save fails the same way, and the old backup keeps its bytes through both.
        QCOMPARE(backup.save(protocol(1)), BackupFile::Saved::Failed);
        QCOMPARE(fileContents(places.besideProgram), bytesOf(0));
    }

    void theNewerBackupIsRead_data()
    {
        QTest::addColumn<int>("besideAge"); // seconds old; -1: none
        QTest::addColumn<int>("userDataAge");
        QTest::addColumn<QString>("read"); // "beside", "data" or nothing
        QTest::newRow("none") << -1 << -1 << QString();
        QTest::newRow("only beside the program") << 60 << -1 << u"beside"_s;
        QTest::newRow("only in the user's data") << -1 << 60 << u"data"_s;
        QTest::newRow("beside the program newer") << 60 << 120 << u"beside"_s;
        QTest::newRow("user's data newer") << 120 << 60 << u"data"_s;
    }
    void theNewerBackupIsRead()
    {
        QFETCH(int, besideAge);
        QFETCH(int, userDataAge);
        QFETCH(QString, read);
        BackupPlaces places;
        const QDateTime now = QDateTime::currentDateTime();
        // Writes version 0 and sets its modification time back by age seconds; a negative age
        // places no file.
        const auto place = [&](const QString& path, int age) {
            if (age < 0)
                return;
            places.write(path, 0);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        };
        place(places.besideProgram, besideAge);
        place(places.inUserData, userDataAge);
        BackupFile backup(places.besideProgram, places.inUserData);
        // With no file read the path is empty. Otherwise the smaller age, the newer file, wins:
        // beside 60 and data 120 reads the one beside the program.
        const QString expected = read.isEmpty()        ? QString()
                                 : read == u"beside"_s ? places.besideProgram
                                                       : places.inUserData;
        QCOMPARE(backup.takeNewest(), expected);
        // The one read is the one rewritten.
        QCOMPARE(backup.path(), read == u"data"_s ? places.inUserData : places.besideProgram);
    }

    void backupBesideTheProgramUnlessItCantBeWritten()
    {
        QTemporaryDir root;
        // The program folder is the temporary root itself, which exists and is writable, so the
        // backup goes there.
        ProgramFiles files{root.path(), u"quendrel"_s, root.filePath(u"data"_s), QString()};
        // The file name follows whatever the application name is in this binary, so the test
        // builds it the same way.
        const QString name = QCoreApplication::applicationName() + u"-Sicherungsdatei.txt"_s;
        QCOMPARE(files.BackupFilePath(), root.filePath(name));
        // A folder this process may not write.
        files.programDir = root.filePath(u"not-there"_s);
        QCOMPARE(files.BackupFilePath(), root.filePath(u"data/"_s + name));
    }

    // A full disk, with no room at all, room for a few blocks or for half the file: the write fails and
    // the last whole backup stays byte for byte, with nothing left beside it; the backup goes to the
    // user's data folder. With room again the same write goes through. A race's backup is small: all
    // of it fits in the buffer a file writes through.
    void fullDiskKeepsTheLastWholeBackup_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<int>("runners");
        QTest::addColumn<qint64>("room");
        constexpr int Race = 60;
        constexpr int Large = 4000;
        for (const QString& fileSystem : SmallDisk::fileSystems()) {
            // fileSystemName owns the bytes that name points to, so it must live through this
            // round's addRow calls.
            const QByteArray fileSystemName = fileSystem.toUtf8();
            const char* name = fileSystemName.constData();
            QTest::addRow("%s, a race, no room", name) << fileSystem << Race << qint64(0);
            // Half the newer file's bytes for a race of 60 runners, so the write runs out of room
            // midway.
            QTest::addRow("%s, a race, half the file", name)
                << fileSystem << Race << bytesOf(1, Race).size() / 2;
            QTest::addRow("%s, large, no room", name) << fileSystem << Large << qint64(0);
            QTest::addRow("%s, large, a few blocks", name) << fileSystem << Large << qint64(16384);
            QTest::addRow("%s, large, half the file", name) << fileSystem << Large << bytesOf(1).size() / 2;
        }
    }
    void fullDiskKeepsTheLastWholeBackup()
    {
        QFETCH(QString, fileSystem);
        QFETCH(int, runners);
        QFETCH(qint64, room);
        // Each row mounts a disk of its own, and the guard unmounts it at the end of the case.
        const SmallDisk disk(fileSystem);
        SKIP_WITHOUT_SMALL_DISK(disk);
        ProtocolTable older;
        ProtocolTable newer;
        fillBackupProtocol(older, 0, runners);
        fillBackupProtocol(newer, 1, runners);
        const QString path = disk.filePath(BackupName);
        QVERIFY(SaveProtocolText(older, path));
        // The older backup is written before the disk is filled, so it lies whole on the disk.
        QVERIFY(disk.fill(room));
        QVERIFY(!SaveProtocolText(newer, path));
        QCOMPARE(fileContents(path), bytesOf(0, runners));
        // The failed write left no temporary file beside the backup.
        QCOMPARE(disk.files(), QStringList{BackupName});

        // The user data folder lies off the full disk, so the move there has room.
        QTemporaryDir userData;
        BackupFile backup(path, userData.filePath(BackupName));
        QCOMPARE(backup.save(newer), BackupFile::Saved::MovedToUserData);
        QCOMPARE(fileContents(userData.filePath(BackupName)), bytesOf(1, runners));
        QCOMPARE(fileContents(path), bytesOf(0, runners));

        // With the filler gone, the same newer table saves in place.
        QVERIFY(disk.empty());
        QVERIFY(SaveProtocolText(newer, path));
        QCOMPARE(fileContents(path), bytesOf(1, runners));
    }

    // A file the disk would not take whole may show only when it is synced (an I/O error, or a full
    // disk on a file system that allocates late): that is a failed write too.
    void failedSyncKeepsTheOlderFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(BackupName);
        QVERIFY(SaveProtocolText(protocol(0), path));
        // From here file syncs fail while folder syncs still go through. The flag is reset before
        // QVERIFY, which returns on failure and would otherwise leave later tests with failing
        // syncs.
        FailingFileSyncs() = true;
        const bool saved = SaveProtocolText(protocol(1), path);
        FailingFileSyncs() = false;
        QVERIFY(!saved);
        QCOMPARE(fileContents(path), bytesOf(0));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{BackupName});
    }

    void failingDeviceKeepsTheOlderFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"Quendrel-Sicherungsdatei.txt"_s);
        ProtocolTable older;
        fillBackupProtocol(older, 0);
        QVERIFY(SaveProtocolText(older, path));
        const QByteArray olderBytes = fileContents(path);
        // The size limit is half the newer file, so the writer's save runs out mid-file. The test
        // expects exit code 1 then, and 0 once the limit lies far above the file's size.
        const QString limit = QString::number(bytesOf(1).size() / 2);
        QCOMPARE(QProcess::execute(QStringLiteral(QUENDREL_BACKUP_WRITER), {u"limit"_s, limit, path}), 1);
        QCOMPARE(fileContents(path), olderBytes);
        // With room enough the same write goes through.
        QCOMPARE(
            QProcess::execute(QStringLiteral(QUENDREL_BACKUP_WRITER), {u"limit"_s, u"100000000"_s, path}), 0);
        QCOMPARE(fileContents(path), bytesOf(1));
    }

    // The lock of a program that is gone is taken over, also on a full disk, where the helper file the
    // take-over needs can't be written, and where a lock was left empty; a copy that runs keeps its lock.
    void lockOfAProgramGoneIsTakenOver_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("taken");
        for (const QString& fileSystem : SmallDisk::fileSystems()) {
            for (const auto& [owner, taken] : {std::pair{u"gone"_s, true}, std::pair{u"left empty"_s, true},
                                               std::pair{u"a copy that runs"_s, false}})
                QTest::newRow(qPrintable(fileSystem + u", "_s + owner)) << fileSystem << owner << taken;
        }
    }
    void lockOfAProgramGoneIsTakenOver()
    {
        QFETCH(QString, fileSystem);
        QFETCH(QString, owner);
        QFETCH(bool, taken);
        const SmallDisk disk(fileSystem);
        SKIP_WITHOUT_SMALL_DISK(disk);
        const QString backup = disk.filePath(u"Quendrel-Sicherungsdatei.txt"_s);
        const QString lockPath = backup + u".lock"_s;
        // Takes the lock as a running copy would, with this process's number in it.
        QLockFile copy(lockPath);
        QVERIFY(copy.tryLock(0));
        if (owner != u"a copy that runs") {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray lines = file.readAll();
            file.close();
            // Unlocking removes the lock file, so it is written anew below.
            copy.unlock();
            QProcess gone; // its number is free again once it has ended
            gone.start(u"true"_s, {});
            QVERIFY(gone.waitForStarted());
            const qint64 pid = gone.processId();
            QVERIFY(gone.waitForFinished());
            // The first line, the owner's process number, is replaced by that of the ended
            // process; the rest is kept from its newline on.
            lines = QByteArray::number(pid) + lines.mid(lines.indexOf('\n'));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A lock left empty names no owner at all.
            file.write(owner == u"gone" ? lines : QByteArray());
            file.close();
        }
        // The disk is filled only after the lock is in place, so the take-over finds no room for
        // its helper file.
        QVERIFY(disk.fill());
        ProgramLock lock(backup);
        // For a copy that runs, this process still holds the lock, so take() must fail.
        QCOMPARE(lock.take(), taken);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
