#pragma once

#include "protocol/protocoltable.h"

#include <QList>

// The protocol of a race day the live page's benchmarks run on.
constexpr int RaceDayRows = 200;

// A protocol of `count` runners with one run each, as a large race day has them.
inline QList<ProtocolTable::Row> benchRows(int count)
{
    QList<ProtocolTable::Row> rows;
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows.append({QString(), QString::number(row + 1), QStringLiteral("Läufer %1").arg(row),
                     QStringLiteral("Ort"), QStringLiteral("45,00"),
                     QStringLiteral("44,%1").arg(row % 100, 2, 10, QChar(u'0')), QString(), QString(),
                     QString()});
    return rows;
}
