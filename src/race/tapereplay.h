#pragma once

#include "protocol/protocoltable.h"
#include "storage/openrun.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

struct TapeRecord;

// A day's tape replayed through a race session of its own: the program's runs on it, each with the
// protocol as it stood at its end, and the lines that could not be replayed.
class TapeReplay
{
public:
    struct ProgramRun
    {
        QDateTime from;
        QDateTime to;
        bool brokenOff = true; // no PROGRAMMENDE
        QList<ProtocolTable::Row> rowsAtEnd;
        // The headings of the columns "Nr." to "Vorgabezeit" (a start list's, where one named them).
        QStringList headingsAtEnd;
        // The heading the rows were sorted by, when that was the last change of their order.
        std::optional<ProtocolTable::HeadingSort> headingSort;
        int runCount = 2;
        // The rows of the protocol that hold something.
        int filledRows() const;
    };

    // Whether a file is a tape: most of its first lines that hold anything are tape lines.
    static bool isTape(const QString& path);
    // runCount: the runs per runner until the tape's first program start tells them.
    static TapeReplay ofFile(const QString& path, int runCount = 2);
    explicit TapeReplay(const QList<TapeRecord>& tape, int unreadableLines = 0, int runCount = 2);

    const QList<ProgramRun>& runs() const { return m_runs; }
    // Lines cut, unknown or not fitting the protocol, left out.
    int skippedLines() const { return m_skipped; }

    // What the last program run on the tape changed after the backup was last written, when it ended
    // without PROGRAMMENDE: the protocol at its end and the changes, told one line each. Nothing when
    // the backup holds all of it, or matches no state of that run.
    struct LostChanges
    {
        QList<ProtocolTable::Row> rows;
        QStringList told;
    };
    static std::optional<LostChanges> lostChanges(const QList<TapeRecord>& tape, QByteArrayView backupRows);

    // What a start finds on the tape of the latest program run: what every program run since the state
    // the backup holds changed and the backup lacks, and a run left on. A program run that wrote its
    // start-up lines only (killed before it got further) changed nothing: what the run before it left
    // stays to be found. The replay begins at the newest starting point that covers the backup's state.
    struct Restart
    {
        std::optional<LostChanges> lost;
        std::optional<OpenRun> openRun;
        // The latest program run ended without PROGRAMMENDE.
        bool brokenOff = false;
    };
    static Restart atRestart(const QString& tapePath, QByteArrayView backupRows);
    // The events a tape starts afresh at: the protocol as a whole follows them.
    static const QStringList& startingPoints();
    // The data rows of a protocol as the backup file holds them.
    static QByteArray storedRows(const ProtocolTable& table);

private:
    // nullopt: the tape from its first line (not whole: from a starting point) does not reach back to
    // the backup's state.
    static std::optional<Restart> restartFrom(const QList<TapeRecord>& tape, QByteArrayView backupRows,
                                              bool whole);
    // The file a moved tape went on from: named by the line before its starting point; empty for none.
    static QString continuedFrom(QByteArrayView bytes, qsizetype startingPoint);
    QList<ProgramRun> m_runs;
    int m_skipped = 0;
};
