/*
 * Builds every form of the live page from one race snapshot. First a basis is made: the table as
 * the page shows it and the top-level fields, each as a "key":value fragment. From the basis come
 * the full JSON with the version and time, a change event against the previous basis when one can
 * be given, and an HTML page that works without a script. The fields are compared one by one by
 * position, so the change event carries only those that differ.
 */
#include "liveresults.h"

#include "live/livejson.h"
#include "live/liverace.h"
#include "live/livetablechange.h"
#include "live/webtext.h"
#include "protocol/celltext.h"
#include "protocol/protocolcolumn.h"

namespace {

using LiveJson::appendField;

QString lastFinisherCell(const LiveRace& race, int column)
{
    // There is no bounds check here, so callers test hasLastFinisher first.
    return BlankControlCharacters(race.rows[race.lastFinisher][column]);
}

bool hasLastFinisher(const LiveRace& race)
{
    return race.lastFinisher >= 0 && race.lastFinisher < race.rows.size();
}

QByteArray field(const char* key, QStringView text)
{
    QByteArray json;
    appendField(json, key, text);
    return json;
}

QByteArray clockField(const LiveRace& race)
{
    QByteArray json = "\"uhr\":{";
    appendField(json, "zustand", race.clockState);
    // Only the time that belongs to the state is added: a start time while running, an end time
    // while counting down, otherwise the stopped time if there is one.
    if (race.clockState == u"läuft") {
        json += ',';
        appendField(json, "seit", race.runningSince);
    } else if (race.clockState == u"Countdown") {
        json += ',';
        appendField(json, "ende", race.countdownEnds);
    } else if (!race.stoppedTime.isEmpty()) {
        json += ',';
        appendField(json, "zeit", race.stoppedTime);
    }
    return json + '}';
}

QByteArray runnerField(const LiveRace& race)
{
    QByteArray json = "\"laeufer\":{";
    appendField(json, "nr", race.runner.startNumber);
    json += ',';
    appendField(json, "name", race.runner.name);
    json += ',';
    appendField(json, "ort", race.runner.club);
    json += ',';
    appendField(json, "vorgabezeit", race.runner.handicap);
    return json + '}';
}

QByteArray lastFinisherField(const LiveRace& race)
{
    // No finisher is sent as null, so the page can clear the line.
    if (!hasLastFinisher(race))
        return "\"zuletzt\":null";
    QByteArray json = "\"zuletzt\":{";
    appendField(json, "nr", lastFinisherCell(race, ProtocolColumn::Nr));
    json += ',';
    appendField(json, "name", lastFinisherCell(race, ProtocolColumn::Laeufer));
    json += ',';
    appendField(json, "platz", lastFinisherCell(race, ProtocolColumn::Platz));
    json += ',';
    appendField(json, "differenz", lastFinisherCell(race, ProtocolColumn::Differenz));
    return json + '}';
}

// Everything but the protocol, the version and the time it was taken, each as "key":value: a change
// sends those that changed.
QByteArrayList fieldsOf(const LiveRace& race)
{
    // The order of this list is what changeEventOf compares by.
    QByteArray runCount;
    appendField(runCount, "laeufe", race.runCount);
    return {field("titel", race.title),       clockField(race), runnerField(race),
            field("bestzeit", race.bestTime), runCount,         lastFinisherField(race)};
}

QByteArray jsonOf(const LiveRace& race, const LiveResults::Basis& basis, quint64 version)
{
    QByteArray json;
    // The reserve is only an estimate, and the array grows past it if needed.
    json.reserve(256 + basis.table.rows.size() * 128);
    json += '{';
    appendField(json, "version", static_cast<qint64>(version));
    json += ',';
    appendField(json, "jetzt", race.now);
    for (const QByteArray& field : basis.fields)
        json += ',' + field;
    json += ",\"protokoll\":{\"spalten\":";
    LiveJson::appendTexts(json, basis.table.headings);
    json += ",\"zeilen\":[";
    for (qsizetype row = 0; row < basis.table.rows.size(); ++row) {
        if (row > 0)
            json += ',';
        LiveJson::appendRow(json, basis.table.rows[row]);
    }
    json += "]}}";
    return json;
}

// The change from the version before as an event, or empty when the phone must take the whole.
QByteArray changeEventOf(const LiveResults::Basis& basis, quint64 version, const LiveResults::Basis* previous)
{
    // The whole is needed when there is no previous basis, for the first version, or when the
    // number of fields differs.
    if (!previous || version < 2 || previous->fields.size() != basis.fields.size())
        return {};
    const std::optional<QByteArray> rows = LiveTableChange::between(previous->table, basis.table);
    // When between() returns no value, the rows cannot be sent as a change and the whole is
    // needed.
    if (!rows)
        return {};
    QByteArray event = "event: aenderung\ndata: {";
    appendField(event, "version", static_cast<qint64>(version));
    event += ',';
    // The event names the version it builds on.
    appendField(event, "basis", static_cast<qint64>(version - 1));
    for (qsizetype index = 0; index < basis.fields.size(); ++index) {
        if (basis.fields[index] != previous->fields[index])
            event += ',' + basis.fields[index];
    }
    // An empty row change is left out, so an event may carry only fields.
    if (!rows->isEmpty())
        event += ",\"aenderung\":" + *rows;
    // A blank line ends a server-sent event.
    event += "}\n\n";
    return event;
}

// The cells of one row (or the headings) as the page lays them out on a phone: place and number, the
// name with the club beneath it, the other numbers right-aligned; two runs share one cell. The style
// knows the cells by their position, which keeps thousands of rows small.
void appendCells(QByteArray& page, const QStringList& cells, bool heading)
{
    const char* open = heading ? "<th>" : "<td>";
    const char* close = heading ? "</th>" : "</td>";
    const qsizetype count = cells.size();
    const auto append = [&](qsizetype index) {
        page += open;
        AppendHtmlText(page, cells.value(index));
        // Cell 2 takes cell 3 beneath it, and with more than eight cells, cell 5 takes cell 6. For
        // example, nine cells 0 to 8 become the seven cells 0, 1, 2+3, 4, 5+6, 7 and 8. Eight
        // cells become 0, 1, 2+3, 4, 5, 6 and 7.
        if (index == 2) {
            page += "<small>";
            AppendHtmlText(page, cells.value(3));
            page += "</small>";
        } else if (index == 5 && count > 8) {
            page += "<br>";
            AppendHtmlText(page, cells.value(6));
        }
        page += close;
    };
    for (qsizetype index = 0; index < count; ++index) {
        append(index);
        // This skips the cell that was already drawn into the one before it.
        if (index == 2 || (index == 5 && count > 8))
            ++index; // the club, the second run: in the cell before
    }
}

QString clockLine(const LiveRace& race)
{
    // The time is added only once the clock has stopped.
    return race.stoppedTime.isEmpty() ? race.clockState : race.clockState + u' ' + race.stoppedTime;
}

// The runner on course; nothing while none is entered.
QString runnerLine(const RunnerEntry& runner)
{
    // A club or handicap alone does not make a line.
    if (runner.startNumber.isEmpty() && runner.name.isEmpty())
        return {};
    return QStringLiteral("Nr. %1 %2, %3, Vorgabezeit %4")
        .arg(runner.startNumber, runner.name, runner.club, runner.handicap);
}

QString lastFinisherLine(const LiveRace& race)
{
    if (!hasLastFinisher(race))
        return {};
    return QStringLiteral("Zuletzt im Ziel: Nr. %1 %2 – Platz %3, Differenz %4")
        .arg(lastFinisherCell(race, ProtocolColumn::Nr), lastFinisherCell(race, ProtocolColumn::Laeufer),
             lastFinisherCell(race, ProtocolColumn::Platz),
             lastFinisherCell(race, ProtocolColumn::Differenz));
}

// The page as it shows without a script; the script takes over the same elements.
QByteArray pageOf(const LiveRace& race, const LiveTable& table)
{
    QByteArray page;
    page.reserve(1536 + table.rows.size() * 200);
    // Without a script the page reloads itself every 10 seconds.
    page += "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>"
            "<link rel=\"stylesheet\" href=\"/live.css\">"
            "<link rel=\"icon\" href=\"/favicon.ico\" type=\"image/svg+xml\"><title>";
    AppendHtmlText(page, race.title);
    page += "</title></head><body><h1 id=\"titel\">";
    AppendHtmlText(page, race.title);
    // The connection line and the tools start hidden, for the script to show.
    page += "</h1><p id=\"verbindung\" hidden></p><p id=\"uhr\">";
    AppendHtmlText(page, clockLine(race));
    page += "</p><p id=\"laeufer\">";
    AppendHtmlText(page, runnerLine(race.runner));
    page += "</p><p id=\"zuletzt\">";
    AppendHtmlText(page, lastFinisherLine(race));
    page += "</p><p id=\"bestzeit\">Bestzeit: ";
    AppendHtmlText(page, race.bestTime);
    page += "</p><div id=\"werkzeuge\" hidden><input id=\"meine\" type=\"text\" inputmode=\"numeric\" "
            "placeholder=\"Meine Nr.\" aria-label=\"Meine Nr.\"><input id=\"suche\" type=\"search\" "
            "placeholder=\"Nr., Name oder Ort\" aria-label=\"Suche\"></div><p id=\"meinlauf\" hidden></p>"
            "<table id=\"protokoll\"><thead><tr>";
    appendCells(page, table.headings, true);
    page += "</tr></thead><tbody>";
    for (const LiveTable::Row& row : table.rows) {
        // A row marked fallen gets a class, and the style sets it apart.
        page += row.fallen ? "<tr class=\"gestuerzt\">" : "<tr>";
        appendCells(page, row.cells, false);
        page += "</tr>";
    }
    page += "</tbody></table><script src=\"/live.js\"></script></body></html>\n";
    return page;
}

} // namespace

LiveResults LiveResults::of(const LiveRace& race, quint64 version, const Basis* previous)
{
    LiveResults results;
    results.version = version;
    // The basis is built first, because the JSON, the change and the page are all made from it.
    results.basis = {LiveTable::of(race), fieldsOf(race)};
    results.json = jsonOf(race, results.basis, version);
    results.change = changeEventOf(results.basis, version, previous);
    // The page uses the basis's table, so it matches the JSON's rows.
    results.page = pageOf(race, results.basis.table);
    return results;
}

LiveResults LiveResults::of(const RaceSession& session, const QString& title, qint64 nowEpochMs)
{
    // The other overload's remaining arguments are left at their defaults.
    return of(LiveRace::of(session, title, nowEpochMs));
}
