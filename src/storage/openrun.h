#pragma once

#include "timingtape.h"

#include <optional>

// A run the tape shows started and never ended: its START line is the tape's last clock event (no
// STOPP, RESET or abandoning after it). The boot id is that of the program start (or the starting point
// of a moved tape) before it: only on the same boot is its tick still on the clock.
struct OpenRun
{
    TapeRecord start;
    QString bootId;
    // When the run started: a resumed run's START line is written at the resumption.
    QDateTime since;
    // Start number, name, club and handicap: the START line's, or the latest typed during the run.
    QStringList runner;

    static std::optional<OpenRun> find(const QList<TapeRecord>& tape);
    // The run as a line of its own, for a tape that starts afresh after it: a program start that
    // found it, or a starting point written while it runs.
    TapeLine carried(const QString& source) const;
};
