#pragma once

#include "protocol/raceprotocol.h"
#include "protocol/runnerentry.h"
#include "settings/programfiles.h"
#include "startlist/startlist.h"
#include "startlist/startlistsheet.h"
#include "storage/backupread.h"
#include "timing/barrierports.h"
#include "timing/lightbarriers.h"
#include "timing/raceclock.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class BackupFile;
class ProtocolHistory;
struct OpenRun;
class LinePorts;
class TickSource;
class TimingTape;
struct CfgSettings;
struct RaceSettings;
struct TapeLine;
struct TapeLineView;
struct TapeRecord;

// The race of one day: the clock, the protocol, the barriers' rules, the undo history, the tape and the
// backup. Every command is one transaction: its tape line on the disk, then the protocol changed and
// ranked, then the backup written, then the signals. Observers only show what the signals say; the
// session never asks the operator anything: what goes wrong is a message for the window to show.
class RaceSession : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        const TickSource& ticks;
        LinePorts& ports;
        ProgramFiles files;
        // Where the kernel tells which boot this is.
        QString bootIdFile;
        // The wall clock: the tape's times and the race day's date.
        std::function<QDateTime()> now = &QDateTime::currentDateTime;
    };

    // A live session keeps the tape and the backup; begin() starts it.
    explicit RaceSession(const Environment& environment, QObject* parent = nullptr);
    // A session that writes nothing, for rebuilding a protocol from a tape; runCount holds until the
    // tape's first program start tells it.
    static std::unique_ptr<RaceSession> forReplay(int runCount = 2);
    ~RaceSession() override;

    RaceClock& clock() { return m_clock; }
    const RaceClock& clock() const { return m_clock; }
    RaceProtocol& protocol() { return m_protocol; }
    const RaceProtocol& protocol() const { return m_protocol; }
    LightBarriers& barriers() { return m_barriers; }
    BarrierPorts& barrierPorts() { return *m_barrierPorts; }
    const RunnerEntry& runner() const { return m_runner; }
    const StartList& startList() const { return m_startList; }
    // Undo and redo act while no run is on and there is a change to take back or do again.
    bool canUndo() const;
    bool canRedo() const;
    QString backupPath() const;
    QString tapePath() const;

    // Start-up: the settings in force, the ports opened, the backup read (and its rows put on the tape),
    // changes the tape holds and the backup lacks put back.
    void begin(const RaceSettings& settings);
    // Starts reading the newest backup on another thread, for begin() to take: the window can be built
    // meanwhile.
    void readBackupAhead();
    // The settings of the race as they are now, over the window's own.
    RaceSettings settingsNow(RaceSettings windowSettings) const;
    // A run the last program left running (a crash), on the same boot: the question to ask; on another
    // boot the run is abandoned and the message says so.
    struct OpenRunOffer
    {
        QString question;
        QString message;
    };
    std::optional<OpenRunOffer> openRunOffer();
    void resumeOpenRun(bool goOn);
    // The end of the program: the tape's last line and the last backup.
    void end();

    // Where the row the operator has selected is read; an undo brings it back.
    void setSelectedRowSource(std::function<int()> selectedRow) { m_selectedRow = std::move(selectedRow); }
    // The runner for a run: where the operator types him, read as a command begins.
    void setRunnerSource(std::function<RunnerEntry()> source) { m_runnerSource = std::move(source); }
    void setRunner(const RunnerEntry& runner);
    // The runner of a protocol row into the entry fields.
    void takeRunnerFromRow(int row);

    bool timer();
    // A light barrier passes the tick it saw the runner at.
    bool start(std::optional<std::uint32_t> tick = {});
    bool stop(std::optional<std::uint32_t> tick = {});
    bool reset();

    // The row of the runner just stopped, while his recorded run is the last change; else -1.
    int stoppedRunRow() const;
    void markFallen(int row);
    void deleteRow(int row);
    void editCell(int row, int column, const QString& text);
    void clearProtocol();
    // "Protokoll öffnen": a protocol file; more than maxRows rows (or none readable) is refused.
    static constexpr qsizetype MaxOpenedRows = 100000;
    bool openProtocolFile(const QString& path);
    // A protocol rebuilt from a tape, taken as an opened file is, with the headings it had, in the order
    // a click on a heading gave it.
    void takeRebuiltProtocol(const QString& tapePath, const QList<ProtocolTable::Row>& rows,
                             const QStringList& headings = {},
                             const std::optional<ProtocolTable::HeadingSort>& sort = std::nullopt);
    bool saveProtocolText(const QString& path);
    bool undo();
    bool redo();

    // The start list file at path, read for the operator to check; a file that is no start list, or one
    // with neither a runner nor a heading, is told and gives nothing.
    std::optional<StartListSheet> readStartList(const QString& path);
    // The start list as checked: its runners, the first of them shown, the headings its file names.
    void takeStartList(const QString& path, const StartListSheet& sheet);
    // Both, without a check.
    bool loadStartList(const QString& path);
    // Shows the start list's runner at index; nothing when there is none there.
    void stepTo(int index);
    // A start number the operator typed: the start list's runner of that number, or, where the list
    // has none, that number with name, club and handicap empty. Without a start list it is only typed.
    void takeStartNumber(const QString& number);

    // The settings dialog's choices: the runs per runner, the countdown, the barrier ports.
    void applySettings(const CfgSettings& chosen, bool portChoiceChanged);

    // The tape's line at `at` replayed: what its event did to the protocol, done again. Returns how many
    // lines the event took (its rows follow some); 0 when the line can't be replayed here (unknown, cut,
    // or not fitting the protocol as it stands).
    qsizetype replay(const QList<TapeRecord>& tape, qsizetype at);
    // Whether a replayed event may have changed the protocol's rows (the program's start clears them).
    static bool changesRows(const QString& event);

Q_SIGNALS:
    void clockChanged(ClockState state);
    // A run was recorded in this row (after ranking).
    void rowRecorded(int row);
    // The protocol changed otherwise; selectRow is the row to show, -1 for none in particular.
    void protocolChanged(int selectRow);
    void runnerChanged();
    // The operator stepped to a runner of the start list (he is the runner now).
    void runnerChosen();
    // The start list's position changed, or (newList) another list was loaded.
    void startListChanged(bool newList);
    void failed(const QString& message);
    void informed(const QString& message);
    // Worth the operator's eye, but no question: a run that replaced an earlier one.
    void noticed(const QString& notice);

private:
    enum class Records
    {
        Kept,
        None
    };
    RaceSession(const Environment& environment, Records records, QObject* parent);

    // Runs a command; clock signals wait until it has done all its work.
    bool command(QString source, bool byBarrier, const std::function<bool()>& run);
    void onClockState(ClockState state);
    void recordRun(const RunnerEntry& entry, RaceTime runTime);
    // Announces a change of the protocol to the undo history; returns its serial.
    std::uint64_t changing();
    // After a change: the backup, then the signal.
    void changed(int selectRow);
    void onSorted();
    bool stepHistory(bool redo);
    void setHeadings(const QStringList& headings);
    // Rows taken from a file: on the tape one line each, then in the protocol, ranked; undoable.
    void takeRows(QList<ProtocolTable::Row> rows, const TapeLine& taken);
    bool replayStop(const TapeLine& line);
    qsizetype replayTaking(const QList<TapeRecord>& tape, qsizetype at);
    // The rows that follow a line taking them (its last field counts them); nullopt where they don't.
    static std::optional<QList<ProtocolTable::Row>> takenRows(const QList<TapeRecord>& tape, qsizetype at);
    // At start-up, after a crash: what the tape held and the backup lacked is put back.
    void recoverFromTape(const QString& tapePath, const QList<ProtocolTable::Row>& rows,
                         const QStringList& told);
    // The folders a tape may lie in: beside the program and the user's data folder.
    QStringList tapeFolders() const;
    // The whole protocol as a fresh starting point on the tape, with the run on, if one is.
    QList<TapeLine> checkpoint() const;
    // The backup at path, as read ahead or read now.
    BackupRead readBackup(const QString& path);

    void tape(const QList<TapeLine>& lines);
    void tape(qsizetype count, const std::function<TapeLineView(qsizetype)>& lineAt);
    void tape(const TapeLine& line);
    TapeLine line(const QString& event, QStringList data = {}, const QString& source = {}) const;
    void tapeRow(const QString& event, int row);
    QStringList runnerFields() const;
    // A runner changed during a countdown or a run goes on the tape.
    void tapeRunnerOnCourse();
    void saveBackup();
    void tell(const QString& message, bool isError);

    const TickSource& m_ticks;
    std::function<QDateTime()> m_now;
    ProgramFiles m_files;
    QString m_bootIdFile;
    RaceProtocol m_protocol;
    RaceClock m_clock;
    LightBarriers m_barriers;
    std::unique_ptr<BarrierPorts> m_barrierPorts;
    std::unique_ptr<ProtocolHistory> m_history;
    std::unique_ptr<TimingTape> m_tape;
    std::unique_ptr<BackupFile> m_backup;
    std::future<BackupRead> m_backupAhead;
    RunnerEntry m_runner;
    std::function<RunnerEntry()> m_runnerSource;
    // The runner on the tape for the run on: its START line's, or a later LAEUFER line's.
    QStringList m_tapedRunner;
    // When the run on started (a resumed run: when it first started).
    QDateTime m_runSince;
    std::optional<QDateTime> m_resumedSince;
    StartList m_startList;
    std::function<int()> m_selectedRow = [] { return -1; };
    QString m_bootId;
    bool m_tapeFailureShown = false;
    bool m_backupFailureShown = false;
    // Who gives the clock command in hand, for its tape line ("Taste", a barrier's port); empty for the
    // countdown's own start.
    QString m_commandSource;
    bool m_byBarrier = false;
    bool m_inCommand = false;
    std::optional<ClockState> m_heldClockState;
    // The run STOPP recorded last: its change on the undo list and its row's cells.
    struct StoppedRun
    {
        std::uint64_t change;
        ProtocolTable::Row cells;
    };
    std::optional<StoppedRun> m_stoppedRun;
    // A run the last program left running, as today's tape showed at the start.
    std::unique_ptr<OpenRun> m_openRun;
    // Replaying: the tick of the last START, for a run's exact time.
    std::optional<std::uint32_t> m_replayedStartTick;
};
