#pragma once

#include "protocol/runnerentry.h"

#include <QList>
#include <QStringList>

// The entrants of a start list in file order, with the current position. Runner k of the list is entry
// k of the start number drop-down; start numbers may repeat.
class StartList
{
public:
    StartList() = default;
    explicit StartList(QList<RunnerEntry> runners);

    int size() const { return static_cast<int>(m_runners.size()); }
    bool isEmpty() const { return m_runners.isEmpty(); }
    // -1 until a runner is shown.
    int position() const { return m_position; }
    // Nothing moves when there is no entry at index.
    bool moveTo(int index);
    bool canStepBack() const { return m_position > 0; }
    bool canStepForward() const { return m_position >= 0 && m_position < size() - 1; }
    // "3 von 25"
    QString positionText() const;

    // Start number, name, club and the handicap in its normal form.
    const RunnerEntry& runner(int index) const { return m_runners.at(index); }
    const RunnerEntry& current() const { return runner(m_position); }
    // The drop-down entries: each runner's start number, its first 255 characters.
    QStringList startNumbers() const;
    // The first entry whose drop-down entry is number, or -1.
    int indexOf(QStringView number) const;

private:
    static QStringView startNumberOf(const RunnerEntry& runner);

    QList<RunnerEntry> m_runners;
    int m_position = -1;
};
