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
    QString backupBesideProgram() const { return programDir + u'/' + backupFileName(); }
    QString backupInUserData() const { return userDataDir + u'/' + backupFileName(); }
    QString soundFile() const { return besideProgram(QStringLiteral(".wav")); }
    QString helpFile() const { return besideProgram(QStringLiteral("-hilfe.html")); }
    QString documentTemplate() const { return besideProgram(QStringLiteral(".docx")); }

private:
    static QString backupFileName();
    QString besideProgram(const QString& suffix) const { return programDir + u'/' + baseName + suffix; }
};
