/*
 * Finds where the program's files are: beside the executable, in the user's data folder and at the
 * settings store's default path.
 */
#include "programfiles.h"

#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ProgramFiles ProgramFiles::forThisProgram()
{
    return {QCoreApplication::applicationDirPath(),
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            SettingsStore::defaultFilePath()};
}

QString ProgramFiles::BackupFilePath() const
{
    const QString name = QCoreApplication::applicationName() + QStringLiteral("-Sicherungsdatei.txt");
    // If the program folder can't be written, the backup goes to the user's data folder, which is
    // created first.
    if (QFileInfo(programDir).isWritable())
        return programDir + u'/' + name;
    QDir().mkpath(userDataDir);
    return userDataDir + u'/' + name;
}
