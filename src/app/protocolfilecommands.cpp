/*
 * Runs the protocol file commands: saving under a chosen kind, opening a protocol or a day's tape,
 * and clearing the protocol after a question. Each command asks through OperatorDialogs and then
 * hands the work to the RaceSession or to ExportCommands. A cancelled dialog ends the command with
 * nothing changed. The kind chosen for saving is stored in the settings, and the next save dialog
 * offers it first.
 */
#include "protocolfilecommands.h"

#include "race/racesession.h"
#include "race/tapereplay.h"
#include "settings/racesettings.h"
#include "storage/exportcommands.h"
#include "storage/timingtape.h"
#include "ui/operatordialogs.h"

#include <QFileInfo>
#include <QLocale>

ProtocolFileCommands::ProtocolFileCommands(RaceSession& session, OperatorDialogs& dialogs,
                                           const ProgramFiles& files, RaceSettings& settings,
                                           ExportCommands& exports, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_settings(settings)
    , m_exports(exports)
    , m_kinds(FileKinds::fromMimeDatabase())
{
}

void ProtocolFileCommands::sbSaveClick()
{
    // The stored kind is turned into its place in the filter list, which the dialog preselects.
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
    else
        m_session.saveProtocolText(choice->path);
}

void ProtocolFileCommands::sbLoadClick()
{
    const auto path = m_dialogs.askOpenFile(m_files.programDir, m_kinds.openFilter());
    if (!path)
        return;
    // The content is checked first, so only a file that reads as a tape is replayed.
    if (TapeReplay::isTape(*path))
        openTape(*path);
    else if (TimingTape::isTapeName(QFileInfo(*path).fileName()))
        // Named as a tape, read as a protocol it would replace the race's rows with junk.
        m_dialogs.showError(QStringLiteral("Die Datei ist kein lesbares Zeitband: ") + *path);
    else
        m_session.openProtocolFile(*path);
}

void ProtocolFileCommands::openTape(const QString& path)
{
    // The replay reads the tape against the protocol's current run count.
    const TapeReplay replay = TapeReplay::ofFile(path, m_session.protocol().runCount());
    const QList<TapeReplay::ProgramRun>& runs = replay.runs();
    if (runs.isEmpty()) {
        m_dialogs.showError(QStringLiteral("Das Zeitband enthält keinen Programmlauf: ") + path);
        return;
    }
    // The program's own run on today's tape is still going on: the latest earlier one is offered.
    const bool ownTape = QFileInfo(path) == QFileInfo(m_session.tapePath());
    const QLocale locale;
    QStringList items;
    for (qsizetype index = 0; index < runs.size(); ++index) {
        const TapeReplay::ProgramRun& run = runs[index];
        QString item = QStringLiteral("%1 – %2, %3 Zeilen")
                           .arg(locale.toString(run.from, QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                                locale.toString(run.to.time(), QStringLiteral("HH:mm:ss")))
                           .arg(run.filledRows());
        // The last run on the program's own tape is the one still going on, so it is marked as
        // this run and not as broken off.
        if (ownTape && index == runs.size() - 1)
            item += QStringLiteral(" (dieser Programmlauf)");
        else if (run.brokenOff)
            item += QStringLiteral(" (abgebrochen)");
        items += item;
    }
    // Picks the entry to preselect. With three runs on the own tape, 3 - 2 gives index 1; with one
    // run there, 1 - 1 gives 0, the current run itself; on another tape with three runs, the index
    // is 2.
    const int latest = static_cast<int>(runs.size()) - (ownTape && runs.size() > 1 ? 2 : 1);
    const auto chosen = m_dialogs.askChoice(
        QStringLiteral("Protokoll aus dem Zeitband"),
        QStringLiteral("Das Protokoll wird so wiederhergestellt, wie es am Ende des gewählten Programmlaufs "
                       "stand:"),
        items, latest);
    // A cancelled choice, or an index outside the list, restores nothing.
    if (!chosen || *chosen < 0 || *chosen >= runs.size())
        return;
    // The protocol is rebuilt from the rows, headings and heading sort as they stood at the end of
    // the chosen run.
    m_session.takeRebuiltProtocol(path, runs[*chosen].rowsAtEnd, runs[*chosen].headingsAtEnd,
                                  runs[*chosen].headingSort);
    // The number of skipped lines is told only after the protocol has been taken, and only as
    // information.
    if (replay.skippedLines() > 0)
        m_dialogs.showInformation(
            QStringLiteral("%1 Zeilen des Zeitbands konnten nicht gelesen werden oder passten nicht zum "
                           "Protokoll und wurden übersprungen.")
                .arg(replay.skippedLines()));
}

void ProtocolFileCommands::sbCLSClick()
{
    // The protocol is cleared only on yes; a no keeps it.
    if (m_dialogs.askYesNo(
            QStringLiteral("Haben Sie das Protokoll gespeichert und/oder wollen Sie ein Neues öffnen?")))
        m_session.clearProtocol();
}
