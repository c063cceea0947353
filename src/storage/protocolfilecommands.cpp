/*
 * Turns the operator's save, open and new commands and the backup calls into file work on the race
 * protocol, with a dialog for each choice and failure. Save as sends kinds 1 to 3 to the export
 * commands and the text kind to SaveProtocolText. Opening a file and reading the backup at
 * start-up both go through load, which reads the rows, emits protocolRead, replaces the table,
 * ranks it and emits protocolReplaced. The two backup saves share m_backupFailureShown through
 * reportMove, which sets it after every save.
 */
#include "protocolfilecommands.h"

#include "exportcommands.h"
#include "protocol/raceprotocol.h"
#include "protocolfile.h"
#include "settings/racesettings.h"
#include "ui/operatordialogs.h"

#include <QFile>
#include <QLocale>

ProtocolFileCommands::ProtocolFileCommands(RaceProtocol& protocol, OperatorDialogs& dialogs,
                                           const ProgramFiles& files, RaceSettings& settings,
                                           ExportCommands& exports, QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_settings(settings)
    , m_exports(exports)
    , m_kinds(FileKinds::fromMimeDatabase())
    , m_backup(files.backupBesideProgram(), files.backupInUserData())
{
}

void ProtocolFileCommands::sbSaveClick()
{
    const auto choice = m_dialogs.askSaveFile(m_files.programDir, DefaultExportName(), m_kinds.saveFilters(),
                                              FileKinds::kindIndexOf(m_settings.filterInd));
    if (!choice)
        return;
    // A typed extension of another kind wins over the kind in the list; the next dialog opens on it.
    const int kind = FileKinds::kindIndexForName(choice->path, choice->kindIndex);
    m_settings.filterInd = kind;
    // Kinds 1 to 3 are the exports; the text kind is the protocol file.
    if (kind <= 3)
        m_exports.saveAs(kind, choice->path);
    else if (!SaveProtocolText(m_protocol.table(), choice->path))
        m_dialogs.showError(QStringLiteral("Der Schreibfehler der Datei: ") + choice->path);
}

void ProtocolFileCommands::sbLoadClick()
{
    const auto path = m_dialogs.askOpenFile(m_files.programDir, m_kinds.openFilter());
    if (path)
        load(*path, MaxOpenedRows, QStringLiteral("Die Datei kann nicht gelesen werden: "));
}

void ProtocolFileCommands::sbCLSClick()
{
    if (!m_dialogs.askYesNo(
            QStringLiteral("Haben Sie das Protokoll gespeichert und/oder wollen Sie ein Neues öffnen?")))
        return;
    // Emitted before clear, while the protocol still holds its rows; protocolReplaced follows once
    // the table is empty.
    Q_EMIT aboutToClear();
    m_protocol.clear();
    Q_EMIT protocolReplaced();
}

void ProtocolFileCommands::loadBackup()
{
    m_backup.removeLeftovers();
    // An empty path from takeNewest means no backup was found, so the protocol stays empty and no
    // message is shown; the backup is read with NoRowLimit and is never refused for its size.
    const QString path = m_backup.takeNewest();
    if (!path.isEmpty())
        load(path, NoRowLimit, QStringLiteral("Die Sicherungsdatei kann nicht gelesen werden: "));
}

void ProtocolFileCommands::saveBackup()
{
    // Taken before the save, because a save that moves the backup to the user's data folder
    // changes m_backup.path(); reportMove shows both places.
    const QString before = m_backup.path();
    const BackupFile::Saved saved = m_backup.save(m_protocol.table());
    // Only the first of several failed saves in a row is shown: reportMove sets the flag after
    // each failure and clears it after any save that does not fail.
    if (saved == BackupFile::Saved::Failed && !m_backupFailureShown)
        m_dialogs.showError(QStringLiteral("Die Sicherungsdatei kann nicht geschrieben werden: ") +
                            m_backup.path());
    reportMove(saved, before);
}

void ProtocolFileCommands::saveLastBackup(const QString& runsKeptIn)
{
    const QString before = m_backup.path();
    const BackupFile::Saved saved = m_backup.save(m_protocol.table());
    // Shown whatever m_backupFailureShown holds; an empty runsKeptIn selects the line saying the
    // runs are saved nowhere.
    if (saved == BackupFile::Saved::Failed)
        m_dialogs.showError(
            QStringLiteral("Die Sicherungsdatei kann beim Beenden nicht geschrieben werden: ") +
            m_backup.path() +
            (runsKeptIn.isEmpty()
                 ? QStringLiteral("\n\nDie Läufe sind nirgends gesichert.")
                 : QStringLiteral("\n\nDie Läufe dieses Tages stehen im Zeitband:\n") + runsKeptIn));
    reportMove(saved, before);
}

void ProtocolFileCommands::reportMove(BackupFile::Saved saved, const QString& before)
{
    if (saved == BackupFile::Saved::MovedToUserData)
        m_dialogs.showInformation(
            QStringLiteral("Die Sicherungsdatei kann nicht geschrieben werden:\n") + before +
            QStringLiteral("\n\nDie Ergebnisse werden ab jetzt hier gesichert:\n") + m_backup.path());
    m_backupFailureShown = saved == BackupFile::Saved::Failed;
}

void ProtocolFileCommands::load(const QString& path, qsizetype maxRows, const QString& unreadableMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.showError(unreadableMessage + path);
        return;
    }
    auto rows = ReadProtocolText(file, maxRows);
    if (!rows) {
        m_dialogs.showError(QStringLiteral("Die Datei hat mehr als %1 Zeilen und wird nicht geöffnet: ")
                                .arg(QLocale().toString(static_cast<qlonglong>(maxRows))) +
                            path);
        return;
    }
    // At least 1 is passed, so a file with no data rows reports 1; the signal goes out before
    // setRows, while the old rows are still in place.
    Q_EMIT protocolRead(path, static_cast<int>(std::max<qsizetype>(rows->size(), 1)));
    m_protocol.table().setRows(std::move(*rows));
    // Ranked after the rows are set and before protocolReplaced, so listeners updating their
    // layout see ranked rows.
    m_protocol.RankProtocol();
    Q_EMIT protocolReplaced();
}
