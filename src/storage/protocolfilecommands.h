#pragma once

#include "app/programfiles.h"
#include "filekinds.h"

#include <QObject>

class OperatorDialogs;
class RaceProtocol;
struct RaceSettings;

// Open, save as and new for the protocol, and its backup file.
class ProtocolFileCommands : public QObject
{
    Q_OBJECT

public:
    ProtocolFileCommands(RaceProtocol& protocol, OperatorDialogs& dialogs, const ProgramFiles& files,
                         RaceSettings& settings, QObject* parent = nullptr);

    void sbSaveClick();
    void sbLoadClick();
    void sbCLSClick();

    // Reads the backup at start-up: a missing one leaves the protocol empty; one that exists but
    // can't be read is reported, so the operator knows before the next run rewrites it.
    void loadBackup();
    bool saveBackup() const;
    const FileKinds& fileKinds() const { return m_kinds; }

Q_SIGNALS:
    // The protocol was read from a file or cleared; its commands and layout need an update.
    void protocolReplaced();

private:
    bool load(const QString& path);

    RaceProtocol& m_protocol;
    OperatorDialogs& m_dialogs;
    const ProgramFiles& m_files;
    RaceSettings& m_settings;
    FileKinds m_kinds;
};
