#pragma once

#include "backupfile.h"
#include "filekinds.h"
#include "settings/programfiles.h"

#include <QObject>

class ExportCommands;
class OperatorDialogs;
class RaceProtocol;
struct RaceSettings;

// Open, save as and new for the protocol, and its backup file.
class ProtocolFileCommands : public QObject
{
    Q_OBJECT

public:
    ProtocolFileCommands(RaceProtocol& protocol, OperatorDialogs& dialogs, const ProgramFiles& files,
                         RaceSettings& settings, ExportCommands& exports, QObject* parent = nullptr);

    void sbSaveClick();
    void sbLoadClick();
    void sbCLSClick();

    // "Protokoll öffnen" refuses a file with more rows than this.
    static constexpr qsizetype MaxOpenedRows = 100000;

    // Reads the newer backup at start-up: a missing one leaves the protocol empty; one that exists but
    // can't be read is reported, so the operator knows before the next run rewrites it.
    void loadBackup();
    // Tells the operator once when the backup moves to the user's data folder, and once when it can't
    // be written anywhere.
    void saveBackup();
    // At exit: a backup that can be written nowhere is reported, also when it was told before, with the
    // place where the day's runs are kept all the same (the tape; none when that fails too).
    void saveLastBackup(const QString& runsKeptIn);
    QString backupPath() const { return m_backup.path(); }
    const FileKinds& fileKinds() const { return m_kinds; }

Q_SIGNALS:
    // The protocol was read from a file or cleared; its commands and layout need an update.
    void protocolReplaced();
    // "Neu" was answered "Ja": the protocol still holds the rows it clears.
    void aboutToClear();
    // A protocol file or the backup was read and is about to replace the protocol.
    void protocolRead(const QString& path, int rows);

private:
    // Replaces the protocol with the file's rows; a file that can't be read or has more than maxRows
    // rows is reported and leaves the protocol as it was.
    // Tells the operator when the backup moved to the user's data folder; notes whether it failed.
    void reportMove(BackupFile::Saved saved, const QString& before);
    void load(const QString& path, qsizetype maxRows, const QString& unreadableMessage);

    RaceProtocol& m_protocol;
    OperatorDialogs& m_dialogs;
    const ProgramFiles& m_files;
    RaceSettings& m_settings;
    ExportCommands& m_exports;
    FileKinds m_kinds;
    BackupFile m_backup;
    bool m_backupFailureShown = false;
};
