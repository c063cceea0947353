/*
 * Computes the JSON change between two tables. between first requires equal headings and the same
 * place column. match then pairs each new row with an unused old row that is equal in every cell
 * but the place, looking it up by a hash bucket. If a row moved, came or went, or a place changed,
 * the order is written as runs and the unmatched rows in full. The places are written as runs only
 * when they differ.
 */
#include "livetablechange.h"

#include "live/livejson.h"
#include "live/webtext.h"

#include <QHash>
#include <algorithm>

namespace {

// Rows are matched by their cells but the place, which a ranking rewrites.
size_t matchHash(const LiveTable::Row& row, int placeColumn)
{
    // Leaving out the place puts rows that only moved in the ranking into the same bucket;
    // sameButPlace settles any collisions.
    size_t hash = qHash(row.fallen);
    for (qsizetype column = 0; column < row.cells.size(); ++column) {
        if (column != placeColumn)
            hash = qHashMulti(hash, row.cells[column]);
    }
    return hash;
}

bool sameButPlace(const LiveTable::Row& one, const LiveTable::Row& other, int placeColumn)
{
    if (one.fallen != other.fallen || one.cells.size() != other.cells.size())
        return false;
    for (qsizetype column = 0; column < one.cells.size(); ++column) {
        if (column != placeColumn && one.cells[column] != other.cells[column])
            return false;
    }
    return true;
}

bool isNumber(const QString& text)
{
    // At most nine digits, so toLongLong plus a row count cannot overflow.
    return !text.isEmpty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Whether text continues a run that began with first, count texts ago.
bool continuesRun(const QString& first, qsizetype count, const QString& text)
{
    if (!isNumber(first))
        return text == first;
    // Comparing with QString::number keeps only texts that counting reproduces: after "07", "08"
    // ends the run, since 7 plus one is written "8".
    return isNumber(text) && text.toLongLong() == first.toLongLong() + count &&
           text == QString::number(first.toLongLong() + count);
}

} // namespace

std::optional<QByteArray> LiveTableChange::between(const LiveTable& before, const LiveTable& after)
{
    // With other headings or another place column the cells no longer line up, so no change can be
    // described.
    if (before.headings != after.headings || before.placeColumn != after.placeColumn)
        return std::nullopt;
    const QList<int> order = match(before, after);
    // The order is unchanged only when after has as many rows as before and each row i matched old
    // row i; any row dropped, added or moved breaks it.
    bool sameOrder = order.size() == before.rows.size();
    for (qsizetype index = 0; sameOrder && index < order.size(); ++index)
        sameOrder = order[index] == index;
    const bool newPlaces = placesChanged(before, after, order);
    if (sameOrder && !newPlaces)
        return QByteArray();
    QByteArray json = "{\"reihenfolge\":";
    appendOrder(json, order);
    json += ",\"zeilen\":[";
    bool first = true;
    // Unmatched rows are written in after's order, the same order in which their -1 entries appear
    // in reihenfolge.
    for (qsizetype index = 0; index < order.size(); ++index) {
        if (order[index] >= 0)
            continue;
        if (!first)
            json += ',';
        first = false;
        LiveJson::appendRow(json, after.rows[index]);
    }
    json += ']';
    // newPlaces is true only when there is a place column, so appendPlaces can index it.
    if (newPlaces) {
        json += ",\"plaetze\":";
        appendPlaces(json, after);
    }
    json += '}';
    return json;
}

QList<int> LiveTableChange::match(const LiveTable& before, const LiveTable& after)
{
    // The rows of before by hash, each list in order, with where its first row not yet taken stands
    // (so that a thousand equal rows cost no more than a thousand different ones).
    struct Candidates
    {
        QList<int> rows;
        qsizetype firstFree = 0;
    };
    QHash<size_t, Candidates> rowsOfBefore;
    rowsOfBefore.reserve(before.rows.size());
    for (int row = 0; row < before.rows.size(); ++row)
        rowsOfBefore[matchHash(before.rows[row], before.placeColumn)].rows.append(row);
    QList<bool> taken(before.rows.size(), false);
    QList<int> order;
    order.reserve(after.rows.size());
    for (const LiveTable::Row& row : after.rows) {
        int found = -1;
        const auto candidates = rowsOfBefore.find(matchHash(row, after.placeColumn));
        if (candidates != rowsOfBefore.end()) {
            Candidates& list = *candidates;
            // Skips the taken rows at the front of the list for good; taken rows further on are
            // still checked in the loop below.
            while (list.firstFree < list.rows.size() && taken[list.rows[list.firstFree]])
                ++list.firstFree;
            for (qsizetype at = list.firstFree; at < list.rows.size(); ++at) {
                const int candidate = list.rows[at];
                // Equal hashes don't prove equal rows, so each candidate is compared.
                if (!taken[candidate] && sameButPlace(before.rows[candidate], row, before.placeColumn)) {
                    found = candidate; // the first of equal rows first
                    break;
                }
            }
        }
        if (found >= 0)
            taken[found] = true;
        order.append(found);
    }
    return order;
}

bool LiveTableChange::placesChanged(const LiveTable& before, const LiveTable& after, const QList<int>& order)
{
    if (after.placeColumn < 0)
        return false;
    for (qsizetype index = 0; index < order.size(); ++index) {
        if (order[index] >= 0 &&
            before.rows[order[index]].cells[before.placeColumn] != after.rows[index].cells[after.placeColumn])
            return true;
    }
    return false;
}

void LiveTableChange::appendOrder(QByteArray& json, const QList<int>& order)
{
    json += '[';
    for (qsizetype start = 0; start < order.size();) {
        qsizetype end = start + 1;
        const bool taken = order[start] >= 0;
        // The order [4,5,6,-1,-1,0] gives [[4,3],[-1,2],[0,1]]. A taken run continues while each
        // entry is one more than the one before; a run of -1 continues while the entries stay -1.
        while (end < order.size() && (taken ? order[end] == order[start] + (end - start) : order[end] < 0))
            ++end;
        if (start > 0)
            json += ',';
        json += '[' + QByteArray::number(order[start]) + ',' + QByteArray::number(end - start) + ']';
        start = end;
    }
    json += ']';
}

void LiveTableChange::appendPlaces(QByteArray& json, const LiveTable& after)
{
    json += '[';
    const auto place = [&](qsizetype row) -> const QString& {
        return after.rows[row].cells[after.placeColumn];
    };
    for (qsizetype start = 0; start < after.rows.size();) {
        qsizetype end = start + 1;
        // The places "1","2","3","DNF","DNF" give [["1",3],["DNF",2]].
        while (end < after.rows.size() && continuesRun(place(start), end - start, place(end)))
            ++end;
        if (start > 0)
            json += ',';
        json += '[';
        AppendJsonText(json, place(start));
        json += ',' + QByteArray::number(end - start) + ']';
        start = end;
    }
    json += ']';
}
