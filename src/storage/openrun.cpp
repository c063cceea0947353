#include "openrun.h"

std::optional<OpenRun> OpenRun::find(const QList<TapeRecord>& tape)
{
    static const QStringList ClockEvents{QStringLiteral("TIMER"), QStringLiteral("START"),
                                         QStringLiteral("STOPP"), QStringLiteral("RESET"),
                                         QStringLiteral("LAUF-ABGEBROCHEN")};
    std::optional<OpenRun> open;
    QString bootId;
    for (const TapeRecord& record : tape) {
        const QString& event = record.line.event;
        if (event == u"PROGRAMMSTART")
            bootId = record.line.data.value(0);
        else if (event == u"START")
            open = OpenRun{record, bootId};
        else if (ClockEvents.contains(event))
            open.reset();
    }
    return open;
}
