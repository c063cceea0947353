#pragma once

#include "settings/programfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A program folder, user data folder, settings file and export folders of a test's own, removed
// afterwards.
class TemporaryProgram
{
public:
    TemporaryProgram()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("program"));
        m_files = {m_root.filePath(QStringLiteral("program")),
                   QStringLiteral("quendrel"),
                   m_root.filePath(QStringLiteral("data")),
                   m_root.filePath(QStringLiteral("config/quendrel.ini")),
                   m_root.filePath(QStringLiteral("documents")),
                   m_root.filePath(QStringLiteral("tmp"))};
    }
    const ProgramFiles& files() const { return m_files; }
    QString path(const QString& name) const { return m_root.filePath(name); }
    // The user's settings file with these lines in its general group.
    void writeSettings(const QByteArray& values) const
    {
        QDir().mkpath(QFileInfo(m_files.settingsFile).path());
        QFile file(m_files.settingsFile);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the settings file");
        file.write("[General]\n" + values);
    }

private:
    QTemporaryDir m_root;
    ProgramFiles m_files;
};
