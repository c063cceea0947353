#pragma once

#include <QString>
#include <QStringList>

// The tapes of the race days in the folders a tape may lie in (beside the program, the user's data
// folder). A start reads the one that holds the latest program run: a run that crossed midnight, or a
// tape that moved to the other folder, is found there, whatever the calendar says now.
class RaceDayTapes
{
public:
    // bootId: this boot's. On one boot the ticks tell which run came later, whatever the wall clock
    // did; a run on this boot is later than one on any other; between other boots the time written
    // decides. Empty when no folder holds a tape.
    static QString latest(const QStringList& folders, const QString& bootId);
};
