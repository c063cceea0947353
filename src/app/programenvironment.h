#pragma once

#include "settings/programfiles.h"

class LinePorts;
class OperatorDialogs;
class TickSource;

// What the main window takes from the machine: the tick count, its files, the serial ports and,
// for tests, dialogs answered in advance (null: the real dialogs).
struct ProgramEnvironment
{
    const TickSource& ticks;
    ProgramFiles files;
    LinePorts& ports;
    OperatorDialogs* dialogs = nullptr;
};
