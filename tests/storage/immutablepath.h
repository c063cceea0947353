#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// A file or folder made immutable (chattr +i) for a test: not even root may replace or write it, nor add
// to the folder. The guard undoes it when it goes, also when the test fails.
class ImmutablePath
{
public:
    explicit ImmutablePath(QString path)
        : m_path(std::move(path))
        , m_set(chattr(QStringLiteral("+i")))
    {
    }
    ~ImmutablePath()
    {
        if (m_set)
            chattr(QStringLiteral("-i"));
    }
    ImmutablePath(const ImmutablePath&) = delete;
    ImmutablePath& operator=(const ImmutablePath&) = delete;

    bool isSet() const { return m_set; }

    // Whether files in this folder can be made immutable here (it takes root and a file system that
    // knows the flag).
    static bool worksIn(const QString& folder)
    {
        const QString probe = QDir(folder).filePath(QStringLiteral("immutable-probe"));
        QFile(probe).open(QIODevice::WriteOnly);
        bool refused = false;
        {
            const ImmutablePath lock(probe);
            QFile file(probe);
            refused = lock.isSet() && !file.open(QIODevice::WriteOnly);
        }
        QFile::remove(probe);
        return refused;
    }

private:
    bool chattr(const QString& flag) const
    {
        QProcess process;
        process.start(QStringLiteral("chattr"), {flag, m_path});
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_path;
    bool m_set;
};

#define SKIP_WITHOUT_IMMUTABLE_FILES(folder)                                                                 \
    if (!ImmutablePath::worksIn(folder))                                                                     \
    QSKIP("chattr +i does not work here: these cases need root and a file system with immutable files")
