#pragma once

#include "app/programfiles.h"

#include <QDir>
#include <QTemporaryDir>

// A program folder, user data folder and settings file of a test's own, removed afterwards.
class TemporaryProgram
{
public:
    TemporaryProgram()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("program"));
        m_files = {m_root.filePath(QStringLiteral("program")), QStringLiteral("quendrel"),
                   m_root.filePath(QStringLiteral("data")),
                   m_root.filePath(QStringLiteral("config/quendrel.ini"))};
    }
    const ProgramFiles& files() const { return m_files; }
    QString path(const QString& name) const { return m_root.filePath(name); }

private:
    QTemporaryDir m_root;
    ProgramFiles m_files;
};
