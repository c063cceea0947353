#pragma once

#include "sheetcell.h"

#include <QString>

// What reading an entrant sheet gave: its rows, or a German message for the organiser and no rows.
struct SheetReading
{
    QList<SheetRow> rows;
    QString error; // empty when the file was read

    bool failed() const { return !error.isEmpty(); }
};
