#pragma once

#include <QString>

// Where the program's files lie: its own folder (shipped files, and the backup where it may write),
// the user's application data folder (the backup otherwise), the per-user settings file and the
// folders the exports go to.
struct ProgramFiles
{
    QString programDir;
    QString baseName; // the program file's name without extension
    QString userDataDir;
    QString settingsFile;
    QString documentsDir{}; // where "Datei in MS Word" saves
    QString tempDir{};      // where "Datei in MS Excel" puts the workbook the user saves

    static ProgramFiles forThisProgram();

    // "Quendrel-Sicherungsdatei.txt" beside the program, or in the user's data folder when the
    // program folder can't be written (where the backup goes at first: BackupFile).
    QString BackupFilePath() const;
    // An installed program keeps its results in the user's data folder, even where it may write its own
    // folder (run as root from /usr/bin).
    QString backupBesideProgram() const;
    QString backupInUserData() const { return userDataDir + u'/' + backupFileName(); }
    QString soundFile() const { return shipped(QStringLiteral(".wav")); }
    QString helpFile() const { return shipped(QStringLiteral("-hilfe.html")); }
    QString documentTemplate() const { return shipped(QStringLiteral(".docx")); }

private:
    static QString backupFileName();
    // Installed: the shipped files lie in ../share/quendrel/, not beside the program.
    bool isInstalled() const;
    QString installedPath(const QString& name) const;
    // A shipped file: beside the program (the build tree), else in ../share/quendrel/ (installed);
    // the path beside the program when neither exists, so a message names where it was looked for.
    QString shipped(const QString& suffix) const;
};
