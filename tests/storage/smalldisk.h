#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// A small file system of a test's own, mounted on a folder: "tmpfs", or "ext4" (an image on a loop
// device). fill() leaves it full, as a disk is when a write fails for want of room. The guard unmounts
// it when it goes, also when the test fails. Mounting takes root.
class SmallDisk
{
public:
    static QStringList fileSystems() { return {QStringLiteral("tmpfs"), QStringLiteral("ext4")}; }
    // A test's data column "fileSystem", one row for each.
    static void addFileSystemRows()
    {
        QTest::addColumn<QString>("fileSystem");
        for (const QString& fileSystem : fileSystems())
            QTest::newRow(qPrintable(fileSystem)) << fileSystem;
    }

    // On mountPoint, an existing folder; on a folder of its own when none is given.
    explicit SmallDisk(const QString& fileSystem, const QString& mountPoint = QString())
        : m_mountPoint(mountPoint.isEmpty() ? m_own.filePath(QStringLiteral("disk")) : mountPoint)
    {
        QDir().mkpath(m_mountPoint);
        const QString image = m_own.filePath(QStringLiteral("disk.img"));
        if (fileSystem == u"tmpfs")
            m_mounted = run(u"mount -t tmpfs -o size=2m tmpfs", {m_mountPoint});
        else
            m_mounted = run(u"truncate -s 4M", {image}) && run(u"mkfs.ext4 -q -F", {image}) &&
                        run(u"mount -o loop", {image, m_mountPoint});
    }
    ~SmallDisk()
    {
        // Lazily when a file on it is still open: it goes when that file is closed.
        if (m_mounted && !run(u"umount", {m_mountPoint}))
            run(u"umount -l", {m_mountPoint});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    const QString& failure() const { return m_failure; }
    QString filePath(const QString& name) const { return QDir(m_mountPoint).filePath(name); }

    // Writes a filler file until the disk takes no more byte, then gives room bytes of it back.
    bool fill(qint64 room = 0) const
    {
        QFile filler(filePath(fillerName()));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        for (qint64 chunk = 1 << 16; chunk > 0; chunk /= 4) {
            const QByteArray bytes(chunk, 'F');
            while (filler.write(bytes) == chunk) {
            }
        }
        return filler.resize(filler.size() - std::min(room, filler.size()));
    }
    // Takes the filler away: the disk has room again.
    bool empty() const { return QFile::remove(filePath(fillerName())); }

    // The files on the disk besides the filler.
    QStringList files() const
    {
        QStringList names = QDir(m_mountPoint).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(fillerName());
        return names;
    }

private:
    static QString fillerName() { return QStringLiteral("filler"); }

    // Runs a command (its words, then the paths); its error output is the failure when it fails.
    bool run(QStringView command, const QStringList& paths)
    {
        QStringList arguments = command.toString().split(u' ');
        const QString program = arguments.takeFirst();
        QProcess process;
        process.start(program, arguments + paths);
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return true;
        m_failure = program + QStringLiteral(": ") +
                    (process.error() == QProcess::FailedToStart
                         ? QStringLiteral("not found")
                         : QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }

    QTemporaryDir m_own;
    QString m_mountPoint;
    QString m_failure;
    bool m_mounted = false;
};

#define SKIP_WITHOUT_SMALL_DISK(disk)                                                                        \
    if (!(disk).isMounted())                                                                                 \
    QSKIP(qPrintable(                                                                                        \
        QStringLiteral("a small disk of the test's own can't be mounted here (it takes root): ") +           \
        (disk).failure()))
