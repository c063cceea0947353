#include "liveresults.h"

#include "live/liverace.h"
#include "live/webtext.h"
#include "protocol/celltext.h"
#include "protocol/racetime.h"

#include <algorithm>

namespace {

// A cell as every output of the program takes it: control characters blanked.
QString cellText(const LiveRace& race, int row, int column)
{
    return BlankControlCharacters(race.rows[row][column]);
}

bool isFallen(const LiveRace& race, int row)
{
    return race.rows[row][ProtocolColumn::Zeit] == FallenText;
}

// The rows with a text in a visible column; empty rows are left out.
QList<int> rowsToShow(const LiveRace& race)
{
    QList<int> shown;
    shown.reserve(race.rows.size());
    for (int row = 0; row < race.rows.size(); ++row) {
        if (std::any_of(race.columns.begin(), race.columns.end(),
                        [&](int column) { return !race.rows[row][column].isEmpty(); }))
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
void appendCellArray(QByteArray& json, const LiveRace& race, int row)
{
    json += '[';
    for (qsizetype index = 0; index < race.columns.size(); ++index) {
        if (index > 0)
            json += ',';
        AppendJsonText(json, row < 0 ? BlankControlCharacters(race.headings[index])
                                     : cellText(race, row, race.columns[index]));
    }
    json += ']';
}

// Compact JSON without a line end, so that it is one data line of the event.
QByteArray jsonOf(const LiveRace& race, const QList<int>& shownRows)
{
    QByteArray json;
    json.reserve(256 + shownRows.size() * 128);
    json += '{';
    appendField(json, "titel", race.title);
    json += ',';
    appendField(json, "jetzt", race.now);
    json += ",\"uhr\":{";
    appendField(json, "zustand", race.clockState);
    if (race.clockState == u"läuft") {
        json += ',';
        appendField(json, "seit", race.runningSince);
    } else if (!race.stoppedTime.isEmpty()) {
        json += ',';
        appendField(json, "zeit", race.stoppedTime);
    }
    json += "},\"laeufer\":{";
    appendField(json, "nr", race.runner.startNumber);
    json += ',';
    appendField(json, "name", race.runner.name);
    json += ',';
    appendField(json, "ort", race.runner.club);
    json += ',';
    appendField(json, "vorgabezeit", race.runner.handicap);
    json += "},";
    appendField(json, "bestzeit", race.bestTime);
    json += ',';
    appendField(json, "laeufe", race.runCount);
    json += ",\"protokoll\":{\"spalten\":";
    appendCellArray(json, race, -1);
    json += ",\"zeilen\":[";
    for (const int row : shownRows) {
        json += row == shownRows.first() ? "{\"zellen\":" : ",{\"zellen\":";
        appendCellArray(json, race, row);
        json += isFallen(race, row) ? ",\"gestuerzt\":true}" : ",\"gestuerzt\":false}";
    }
    json += "]}}";
    return json;
}

// One row's visible cells, or the headings for row -1.
void appendCells(QByteArray& page, const LiveRace& race, int row)
{
    for (qsizetype index = 0; index < race.columns.size(); ++index) {
        page += row < 0 ? "<th>" : "<td>";
        AppendHtmlText(page, row < 0 ? race.headings[index] : cellText(race, row, race.columns[index]));
        page += row < 0 ? "</th>" : "</td>";
    }
}

// The page as it shows without a script; the script takes over the same elements.
QByteArray pageOf(const LiveRace& race, const QList<int>& shownRows)
{
    QByteArray page;
    page.reserve(1024 + shownRows.size() * 160);
    page += "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>"
            "<link rel=\"stylesheet\" href=\"/live.css\">"
            "<link rel=\"icon\" href=\"/favicon.ico\" type=\"image/svg+xml\"><title>";
    AppendHtmlText(page, race.title);
    page += "</title></head><body><h1 id=\"titel\">";
    AppendHtmlText(page, race.title);
    page += "</h1><p id=\"uhr\">";
    AppendHtmlText(page, race.clockState);
    if (!race.stoppedTime.isEmpty())
        AppendHtmlText(page, QString(u' ' + race.stoppedTime));
    page += "</p><p id=\"laeufer\">Nr. ";
    AppendHtmlText(page, QString(race.runner.startNumber + u' ' + race.runner.name + QStringLiteral(", ") +
                                 race.runner.club + QStringLiteral(", Vorgabezeit ") + race.runner.handicap));
    page += "</p><p id=\"bestzeit\">Bestzeit: ";
    AppendHtmlText(page, race.bestTime);
    page += "</p><input id=\"suche\" type=\"search\" placeholder=\"Nr., Name oder Ort\" hidden>"
            "<table id=\"protokoll\"><thead><tr>";
    appendCells(page, race, -1);
    page += "</tr></thead><tbody>";
    for (const int row : shownRows) {
        page += isFallen(race, row) ? "<tr class=\"gestuerzt\">" : "<tr>";
        appendCells(page, race, row);
        page += "</tr>";
    }
    page += "</tbody></table><script src=\"/live.js\"></script></body></html>\n";
    return page;
}

} // namespace

LiveResults LiveResults::of(const LiveRace& race)
{
    const QList<int> shownRows = rowsToShow(race);
    QByteArray json = jsonOf(race, shownRows);
    QByteArray event = "data: " + json + "\n\n";
    return {std::move(json), pageOf(race, shownRows), std::move(event)};
}

LiveResults LiveResults::of(const RaceSession& session, const QString& title, qint64 nowEpochMs)
{
    return of(LiveRace::of(session, title, nowEpochMs));
}
