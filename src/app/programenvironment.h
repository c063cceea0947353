#pragma once

#include "platform/bootid.h"
#include "settings/programfiles.h"

#include <QString>

class LinePorts;
class OperatorDialogs;
class TerminationRequest;
class TickSource;

// What the main window takes from the machine: the tick count, its files, the serial ports and,
// for tests, dialogs answered in advance (null: the real dialogs).
struct ProgramEnvironment
{
    const TickSource& ticks;
    ProgramFiles files;
    LinePorts& ports;
    OperatorDialogs* dialogs = nullptr;
    // Where the system tells which boot this is; tests give a file of their own.
    QString bootIdFile = SystemBootIdSource();
    // A logout, a shutdown or Ctrl+C: from the window's first moment, its start-up questions included,
    // the program ends as an accepted close.
    const TerminationRequest* termination = nullptr;
};
