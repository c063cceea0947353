#pragma once

#include "protocoltable.h"
#include "racetime.h"
#include "runnerentry.h"

#include <QObject>
#include <optional>

// The protocol with the rules of the race: recording runs, ranking, best time, fallen runners.
class RaceProtocol : public QObject
{
    Q_OBJECT

public:
    struct Recorded
    {
        int row = -1;                           // the runner's row after ranking
        std::optional<QString> enteredHandicap; // the entry's handicap in normal form, for a new row
        std::optional<QString> replacedRun;     // a second run's earlier time, which this run replaced
    };

    explicit RaceProtocol(QObject* parent = nullptr);

    ProtocolTable& table() { return m_table; }
    const ProtocolTable& table() const { return m_table; }

    int runCount() const { return m_runCount; }
    // 1 or 2 runs per runner; heads column 5 "Lauf" or "Lauf1".
    void setRunCount(int runs);

    RaceTime BestTime() const { return m_bestTime; }
    QString BestName() const { return m_bestName; }

    // Writes a finished run: a new row, or the second run of the runner's row; then ranks.
    Recorded RecordRun(const RunnerEntry& entry, RaceTime runTime);
    // Sorts by difference, gives places, refreshes differences (one run), finds the best time.
    void RankProtocol();
    // Marks a row's runs, total and difference "AUS", then ranks.
    void markFallen(int row);
    // A corrected handicap (in normal form): the row's difference refreshed, then ranks.
    // Returns the row's index after ranking.
    int correctHandicap(int row, const QString& handicap);
    // Deletes a data row (the only one is emptied), then ranks.
    void deleteRow(int row);
    // Empties the protocol and forgets the best time.
    void clear();

Q_SIGNALS:
    // A ranking finished: places, BestTime and BestName are current.
    void ranked();

private:
    int recordSecondRun(int row, RaceTime runTime);
    int recordNewRow(const RunnerEntry& entry, const QString& handicap, RaceTime runTime);
    // Sorts, gives places and finds the best time; returns each old row's new index.
    QList<int> rank();
    void givePlaces();
    void findBestTime();
    void offerBestTime(const QString& timeText, int row);

    ProtocolTable m_table;
    int m_runCount = 2;
    RaceTime m_bestTime = NoRaceTime;
    QString m_bestName;
};
