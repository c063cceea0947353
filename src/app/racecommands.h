#pragma once

class QAction;

// The short-cut items of the hidden menu that the race buttons invoke.
struct RaceCommands
{
    QAction* mTimer;
    QAction* mStart;
    QAction* mStop;
    QAction* mReset;
    QAction* mElimineren;
};
