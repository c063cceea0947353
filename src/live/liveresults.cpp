#include "liveresults.h"

#include "live/webtext.h"
#include "protocol/celltext.h"
#include "protocol/racetime.h"
#include "race/racesession.h"
#include "storage/exportrows.h"

#include <algorithm>

namespace {

// The race at one moment, as both the JSON and the page show it.
struct ShownRace
{
    QString title;
    qint64 now = 0;
    const RaceClock& clock;
    const RunnerEntry& runner;
    QString best;
    int runs = 1;
    const ProtocolTable& table;
    QList<int> columns;     // the protocol's visible columns
    QList<int> shownRows;   // the table's rows with anything to show, in table order

    // A cell as every output of the program takes it: control characters blanked.
    QString cell(int row, int column) const { return BlankControlCharacters(table.cell(row, column)); }
    bool fallen(int row) const { return table.cell(row, ProtocolColumn::Zeit) == FallenText; }
};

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

// The rows with a text in a visible column; empty rows are left out.
QList<int> rowsToShow(const ProtocolTable& table, const QList<int>& columns)
{
    QList<int> shown;
    shown.reserve(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row) {
        if (std::any_of(columns.begin(), columns.end(),
                        [&](int column) { return !table.cell(row, column).isEmpty(); }))
            shown.append(row);
    }
    return shown;
}

void appendField(QByteArray& json, const char* key, QStringView value)
{
    json += '"';
    json += key;
    json += "\":";
    AppendJsonText(json, value);
}

void appendField(QByteArray& json, const char* key, qint64 value)
{
    json += '"';
    json += key;
    json += "\":";
    json += QByteArray::number(value);
}

// One row's visible cells, or the headings for row -1.
void appendCellArray(QByteArray& json, const ShownRace& shown, int row)
{
    json += '[';
    for (qsizetype index = 0; index < shown.columns.size(); ++index) {
        if (index > 0)
            json += ',';
        const int column = shown.columns[index];
        AppendJsonText(json, row < 0 ? BlankControlCharacters(shown.table.headerText(column))
                                     : shown.cell(row, column));
    }
    json += ']';
}

// Compact JSON without a line end, so that it is one data line of the event.
QByteArray jsonOf(const ShownRace& shown)
{
    QByteArray json;
    json.reserve(256 + shown.shownRows.size() * 128);
    json += '{';
    appendField(json, "titel", shown.title);
    json += ',';
    appendField(json, "jetzt", shown.now);
    json += ",\"uhr\":{";
    appendField(json, "zustand", clockStateName(shown.clock.state()));
    if (shown.clock.state() == ClockState::Running) {
        json += ',';
        appendField(json, "seit", shown.now - shown.clock.elapsed());
    } else if (shown.clock.state() == ClockState::Stopped) {
        json += ',';
        appendField(json, "zeit", FormatRaceTime(shown.clock.runTime()));
    }
    json += "},\"laeufer\":{";
    appendField(json, "nr", shown.runner.startNumber);
    json += ',';
    appendField(json, "name", shown.runner.name);
    json += ',';
    appendField(json, "ort", shown.runner.club);
    json += ',';
    appendField(json, "vorgabezeit", shown.runner.handicap);
    json += "},";
    appendField(json, "bestzeit", shown.best);
    json += ',';
    appendField(json, "laeufe", shown.runs);
    json += ",\"protokoll\":{\"spalten\":";
    appendCellArray(json, shown, -1);
    json += ",\"zeilen\":[";
    for (const int row : shown.shownRows) {
        json += row == shown.shownRows.first() ? "{\"zellen\":" : ",{\"zellen\":";
        appendCellArray(json, shown, row);
        json += shown.fallen(row) ? ",\"gestuerzt\":true}" : ",\"gestuerzt\":false}";
    }
    json += "]}}";
    return json;
}

void appendHtml(QByteArray& page, const QString& text)
{
    AppendHtmlText(page, text);
}

// One row's visible cells, or the headings for row -1.
void appendCells(QByteArray& page, const ShownRace& shown, int row)
{
    for (const int column : shown.columns) {
        page += row < 0 ? "<th>" : "<td>";
        appendHtml(page, row < 0 ? shown.table.headerText(column) : shown.cell(row, column));
        page += row < 0 ? "</th>" : "</td>";
    }
}

// The page as it shows without a script; the script takes over the same elements.
QByteArray pageOf(const ShownRace& shown)
{
    QByteArray page;
    page.reserve(1024 + shown.shownRows.size() * 160);
    page += "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>"
            "<link rel=\"stylesheet\" href=\"/live.css\"><title>";
    appendHtml(page, shown.title);
    page += "</title></head><body><h1 id=\"titel\">";
    appendHtml(page, shown.title);
    page += "</h1><p id=\"uhr\">";
    appendHtml(page, clockStateName(shown.clock.state()));
    if (shown.clock.state() == ClockState::Stopped)
        appendHtml(page, u' ' + FormatRaceTime(shown.clock.runTime()));
    page += "</p><p id=\"laeufer\">Nr. ";
    appendHtml(page, shown.runner.startNumber + u' ' + shown.runner.name + QStringLiteral(", ") +
                         shown.runner.club + QStringLiteral(", Vorgabezeit ") + shown.runner.handicap);
    page += "</p><p id=\"bestzeit\">Bestzeit: ";
    appendHtml(page, shown.best);
    page += "</p><input id=\"suche\" type=\"search\" placeholder=\"Nr., Name oder Ort\" hidden>"
            "<table id=\"protokoll\"><thead><tr>";
    appendCells(page, shown, -1);
    page += "</tr></thead><tbody>";
    for (const int row : shown.shownRows) {
        page += shown.fallen(row) ? "<tr class=\"gestuerzt\">" : "<tr>";
        appendCells(page, shown, row);
        page += "</tr>";
    }
    page += "</tbody></table><script src=\"/live.js\"></script></body></html>\n";
    return page;
}

} // namespace

LiveResults LiveResults::of(const RaceSession& session, const QString& title, qint64 nowEpochMs)
{
    const RaceProtocol& protocol = session.protocol();
    const RaceTime best = protocol.BestTime();
    const QList<int> columns = VisibleColumns(protocol.runCount());
    const ShownRace shown{title,
                          nowEpochMs,
                          session.clock(),
                          session.runner(),
                          best == NoRaceTime ? QString() : FormatRaceTime(best),
                          protocol.runCount(),
                          protocol.table(),
                          columns,
                          rowsToShow(protocol.table(), columns)};
    QByteArray json = jsonOf(shown);
    QByteArray event = "data: " + json + "\n\n";
    return {std::move(json), pageOf(shown), std::move(event)};
}
