/*
 * Scans the tape in order for a run still open at its end, keeping the latest boot id as it goes.
 * A START line opens a run, an OFFENER-LAUF line restores one, LAEUFER lines replace its runner,
 * and the other clock events close it. carried() writes a run back as a line that carriedRun
 * reads.
 */
#include "openrun.h"

namespace {

const QString Carried = QStringLiteral("OFFENER-LAUF");
// Keeps milliseconds, so the start time survives the round trip through carried() and
// carriedRun().
const QString SinceFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

OpenRun startOf(const TapeRecord& start, const QString& bootId, const std::optional<OpenRun>& before)
{
    // A resumption goes on with the run it resumed: that run started when it started.
    const bool resumed =
        before && start.line.source == u"Fortsetzung" && start.line.tick == before->start.line.tick;
    return OpenRun{start, bootId, resumed ? before->since : start.written, start.line.data};
}

OpenRun carriedRun(const TapeRecord& record)
{
    const QStringList& data = record.line.data;
    const QDateTime since = QDateTime::fromString(data.value(1), SinceFormat);
    // The data holds the boot id, then the start time, then the runner, as carried() writes them.
    // An unreadable time falls back to the line's own write time.
    return OpenRun{record, data.value(0), since.isValid() ? since : record.written, data.mid(2)};
}

} // namespace

std::optional<OpenRun> OpenRun::find(const QList<TapeRecord>& tape)
{
    static const QStringList ClockEvents{QStringLiteral("TIMER"), QStringLiteral("START"),
                                         QStringLiteral("STOPP"), QStringLiteral("RESET"),
                                         QStringLiteral("LAUF-ABGEBROCHEN")};
    std::optional<OpenRun> open;
    QString bootId;
    for (const TapeRecord& record : tape) {
        const QString& event = record.line.event;
        // Every START after these lines takes this boot id.
        if (event == u"PROGRAMMSTART" || event == u"STAND")
            bootId = record.line.data.value(0);
        else if (event == u"START")
            open = startOf(record, bootId, open);
        else if (event == Carried)
            open = carriedRun(record);
        else if (event == u"LAEUFER" && open)
            open->runner = record.line.data;
        else if (ClockEvents.contains(event))
            open.reset();
    }
    return open;
}

TapeLine OpenRun::carried(const QString& source) const
{
    return TapeLine{Carried, source, start.line.tick,
                    QStringList{bootId, since.toString(SinceFormat)} + runner};
}
