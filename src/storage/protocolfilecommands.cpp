#include "protocolfilecommands.h"

#include "app/operatordialogs.h"
#include "app/racesettings.h"
#include "protocol/raceprotocol.h"
#include "protocolfile.h"

#include <QFileInfo>

ProtocolFileCommands::ProtocolFileCommands(RaceProtocol& protocol, OperatorDialogs& dialogs,
                                           const ProgramFiles& files, RaceSettings& settings, QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_settings(settings)
    , m_kinds(FileKinds::fromMimeDatabase())
{
}

void ProtocolFileCommands::sbSaveClick()
{
    const auto choice = m_dialogs.askSaveFile(m_files.programDir, DefaultExportName(), m_kinds.saveFilters(),
                                              m_settings.filterInd);
    if (!choice)
        return;
    m_settings.filterInd = choice->kindIndex;
    // Kinds 1 to 3 are the exports; the text kind is the protocol file.
    if (choice->kindIndex == 4)
        SaveProtocolText(m_protocol.table(), choice->path);
}

void ProtocolFileCommands::sbLoadClick()
{
    const auto path = m_dialogs.askOpenFile(m_files.programDir, m_kinds.openFilter());
    if (path && !load(*path))
        m_dialogs.showError(QStringLiteral("Die Datei kann nicht gelesen werden: ") + *path);
}

void ProtocolFileCommands::sbCLSClick()
{
    if (!m_dialogs.askYesNo(
            QStringLiteral("Haben Sie das Protokoll gespeichert und/oder wollen Sie ein Neues öffnen?")))
        return;
    m_protocol.clear();
    Q_EMIT protocolReplaced();
}

void ProtocolFileCommands::loadBackup()
{
    const QString path = m_files.BackupFilePath();
    if (QFileInfo::exists(path) && !load(path))
        m_dialogs.showError(QStringLiteral("Die Sicherungsdatei kann nicht gelesen werden: ") + path);
}

bool ProtocolFileCommands::saveBackup() const
{
    return SaveProtocolText(m_protocol.table(), m_files.BackupFilePath());
}

bool ProtocolFileCommands::load(const QString& path)
{
    auto rows = LoadProtocolText(path);
    if (!rows)
        return false;
    m_protocol.table().setRows(std::move(*rows));
    m_protocol.RankProtocol();
    Q_EMIT protocolReplaced();
    return true;
}
