/*
 * Works out where the program's files lie from its own folder and the standard per-user locations.
 * Whether the program counts as installed decides both where shipped files are looked for and
 * whether the backup may lie beside the program.
 */
#include "programfiles.h"

#include "settingsstore.h"
#include "storage/backupfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ProgramFiles ProgramFiles::forThisProgram()
{
    return {QCoreApplication::applicationDirPath(),
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            SettingsStore::defaultFilePath(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QDir::tempPath()};
}

QString ProgramFiles::BackupFilePath() const
{
    return BackupFile(backupBesideProgram(), backupInUserData()).path();
}

QString ProgramFiles::backupBesideProgram() const
{
    return isInstalled() ? backupInUserData() : programDir + u'/' + backupFileName();
}

bool ProgramFiles::isInstalled() const
{
    const QString sound = baseName + QStringLiteral(".wav");
    // The sound file is the test: installed means it is missing beside the program and present in
    // ../share/quendrel/, so a folder that has it beside the program never counts as installed.
    return !QFileInfo::exists(programDir + u'/' + sound) && QFileInfo::exists(installedPath(sound));
}

QString ProgramFiles::installedPath(const QString& name) const
{
    // cleanPath folds the "..": a program in /usr/bin gives /usr/share/quendrel/ followed by the
    // name.
    return QDir::cleanPath(programDir + QStringLiteral("/../share/quendrel/") + name);
}

QString ProgramFiles::backupFileName()
{
    return QCoreApplication::applicationName() + QStringLiteral("-Sicherungsdatei.txt");
}

QString ProgramFiles::shipped(const QString& suffix) const
{
    const QString name = baseName + suffix;
    const QString besideProgram = programDir + u'/' + name;
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    const QString installed = installedPath(name);
    return QFileInfo::exists(installed) ? installed : besideProgram;
}
