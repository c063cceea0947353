#pragma once

#include "protocol/protocoltable.h"

// Two protocols that differ in every row, so any mix of them shows; large unless runners says otherwise.
inline void fillBackupProtocol(ProtocolTable& table, int version, int runners = 4000)
{
    QList<ProtocolTable::Row> rows;
    for (int number = 1; number <= runners + version; ++number)
        rows.append({QStringLiteral("%1.").arg(number), QString::number(number),
                     QStringLiteral("Läufer %1 v%2").arg(number).arg(version), QStringLiteral("Ort"),
                     QStringLiteral("45,00"), QStringLiteral("45,10"), QStringLiteral("-"),
                     QStringLiteral("-"), QStringLiteral("-")});
    table.setRows(rows);
}
