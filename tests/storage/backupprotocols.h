#pragma once

#include "protocol/protocoltable.h"

// Two large protocols that differ in every row, so any mix of them shows.
inline void fillBackupProtocol(ProtocolTable& table, int version)
{
    QList<ProtocolTable::Row> rows;
    for (int number = 1; number <= 4000 + version; ++number)
        rows.append({QStringLiteral("%1.").arg(number), QString::number(number),
                     QStringLiteral("Läufer %1 v%2").arg(number).arg(version), QStringLiteral("Ort"),
                     QStringLiteral("45,00"), QStringLiteral("45,10"), QStringLiteral("-"),
                     QStringLiteral("-"), QStringLiteral("-")});
    table.setRows(rows);
}
