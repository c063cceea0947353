#pragma once

#include "manualticksource.h"
#include "platform/fakelineports.h"
#include "race/racesession.h"
#include "settings/racesettings.h"
#include "temporaryprogram.h"

// A race session begun without a window, in a program folder of its own, for the benchmarks.
struct BenchSession
{
    const TemporaryProgram program;
    ManualTickSource ticks{1000};
    FakeLinePorts ports;
    RaceSession session{
        RaceSession::Environment{ticks, ports, program.files(), program.path(QStringLiteral("boot_id"))}};

    BenchSession()
    {
        RaceSettings settings;
        settings.timer = 0;
        session.begin(settings);
    }
};
