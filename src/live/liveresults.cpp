#include "liveresults.h"

#include "protocol/racetime.h"
#include "race/racesession.h"
#include "storage/exportrows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString clockStateName(ClockState state)
{
    switch (state) {
    case ClockState::Running:
        return QStringLiteral("läuft");
    case ClockState::Stopped:
        return QStringLiteral("gestoppt");
    case ClockState::Ready:
    case ClockState::Countdown:
        break;
    }
    return QStringLiteral("bereit");
}

QJsonObject clockOf(const RaceClock& clock, qint64 nowEpochMs)
{
    QJsonObject shown{{QStringLiteral("zustand"), clockStateName(clock.state())}};
    if (clock.state() == ClockState::Running)
        shown.insert(QStringLiteral("seit"), nowEpochMs - clock.elapsed());
    if (clock.state() == ClockState::Stopped)
        shown.insert(QStringLiteral("zeit"), FormatRaceTime(clock.runTime()));
    return shown;
}

QJsonObject runnerOf(const RunnerEntry& runner)
{
    return {{QStringLiteral("nr"), runner.startNumber},
            {QStringLiteral("name"), runner.name},
            {QStringLiteral("ort"), runner.club},
            {QStringLiteral("vorgabezeit"), runner.handicap}};
}

// The header row and the rows, with the columns the protocol shows; a fallen runner's time is "AUS".
QJsonObject tableOf(const RaceProtocol& protocol)
{
    const QList<QStringList> rows = ExportRows(protocol.table(), VisibleColumns(protocol.runCount()));
    QJsonArray shown;
    for (qsizetype row = 1; row < rows.size(); ++row) {
        if (rows[row].join(QString()).isEmpty())
            continue;
        const QString& time = protocol.table().cell(static_cast<int>(row - 1), ProtocolColumn::Zeit);
        shown.append(QJsonObject{{QStringLiteral("zellen"), QJsonArray::fromStringList(rows[row])},
                                 {QStringLiteral("gestuerzt"), time == FallenText}});
    }
    return {{QStringLiteral("spalten"), QJsonArray::fromStringList(rows.value(0))},
            {QStringLiteral("zeilen"), shown}};
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QByteArray pageOf(const QJsonObject& data)
{
    const QJsonObject clock = data.value(QStringLiteral("uhr")).toObject();
    const QJsonObject runner = data.value(QStringLiteral("laeufer")).toObject();
    const QJsonObject table = data.value(QStringLiteral("protokoll")).toObject();
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                  "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>"
                                  "<link rel=\"stylesheet\" href=\"/live.css\"><title>");
    const QString title = escaped(data.value(QStringLiteral("titel")).toString());
    page +=
        title + QStringLiteral("</title></head><body><h1 id=\"titel\">") + title + QStringLiteral("</h1>");
    QString state = escaped(clock.value(QStringLiteral("zustand")).toString());
    if (clock.contains(QStringLiteral("zeit")))
        state += u' ' + escaped(clock.value(QStringLiteral("zeit")).toString());
    page +=
        QStringLiteral("<p id=\"uhr\">") + state + QStringLiteral("</p><p id=\"laeufer\">Nr. ") +
        escaped(runner.value(QStringLiteral("nr")).toString()) + u' ' +
        escaped(runner.value(QStringLiteral("name")).toString()) + QStringLiteral(", ") +
        escaped(runner.value(QStringLiteral("ort")).toString()) + QStringLiteral(", Vorgabezeit ") +
        escaped(runner.value(QStringLiteral("vorgabezeit")).toString()) +
        QStringLiteral("</p><p id=\"bestzeit\">Bestzeit: ") +
        escaped(data.value(QStringLiteral("bestzeit")).toString()) +
        QStringLiteral("</p><input id=\"suche\" type=\"search\" placeholder=\"Nr., Name oder Ort\" hidden>"
                       "<table id=\"protokoll\"><thead><tr>");
    for (const QJsonValue heading : table.value(QStringLiteral("spalten")).toArray())
        page += QStringLiteral("<th>") + escaped(heading.toString()) + QStringLiteral("</th>");
    page += QStringLiteral("</tr></thead><tbody>");
    for (const QJsonValue row : table.value(QStringLiteral("zeilen")).toArray()) {
        const QJsonObject cells = row.toObject();
        page += cells.value(QStringLiteral("gestuerzt")).toBool() ? QStringLiteral("<tr class=\"gestuerzt\">")
                                                                  : QStringLiteral("<tr>");
        for (const QJsonValue cell : cells.value(QStringLiteral("zellen")).toArray())
            page += QStringLiteral("<td>") + escaped(cell.toString()) + QStringLiteral("</td>");
        page += QStringLiteral("</tr>");
    }
    page += QStringLiteral("</tbody></table><script src=\"/live.js\"></script></body></html>\n");
    return page.toUtf8();
}

} // namespace

LiveResults LiveResults::of(const RaceSession& session, const QString& title, qint64 nowEpochMs)
{
    const RaceProtocol& protocol = session.protocol();
    const RaceTime best = protocol.BestTime();
    const QJsonObject data{
        {QStringLiteral("titel"), title},
        {QStringLiteral("jetzt"), nowEpochMs},
        {QStringLiteral("uhr"), clockOf(session.clock(), nowEpochMs)},
        {QStringLiteral("laeufer"), runnerOf(session.runner())},
        {QStringLiteral("bestzeit"), best == NoRaceTime ? QString() : FormatRaceTime(best)},
        {QStringLiteral("laeufe"), protocol.runCount()},
        {QStringLiteral("protokoll"), tableOf(protocol)},
    };
    // Compact JSON holds no line end, so it is one data line of the event.
    QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);
    QByteArray event = "data: " + json + "\n\n";
    return {std::move(json), pageOf(data), std::move(event)};
}
