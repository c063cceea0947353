#pragma once

#include "settings/programfiles.h"
#include "storage/filekinds.h"

#include <QObject>

class ExportCommands;
class OperatorDialogs;
class RaceSession;
struct RaceSettings;

// The dialogs of "Speichern als…", "Protokoll öffnen" and "Neu": the race reads, writes and clears.
class ProtocolFileCommands : public QObject
{
    Q_OBJECT

public:
    ProtocolFileCommands(RaceSession& session, OperatorDialogs& dialogs, const ProgramFiles& files,
                         RaceSettings& settings, ExportCommands& exports, QObject* parent = nullptr);

    void sbSaveClick();
    // A protocol file, or a day's tape: then the program run to rebuild the protocol of is chosen.
    void sbLoadClick();
    void sbCLSClick();
    const FileKinds& fileKinds() const { return m_kinds; }

private:
    void openTape(const QString& path);

    RaceSession& m_session;
    OperatorDialogs& m_dialogs;
    const ProgramFiles& m_files;
    RaceSettings& m_settings;
    ExportCommands& m_exports;
    FileKinds m_kinds;
};
