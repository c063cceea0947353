#include "rowdiff.h"

#include "placerule.h"

#include <QHash>
#include <algorithm>

using namespace ProtocolColumn;

namespace {

using Row = RowDiff::Row;
using Rows = RowDiff::Rows;

// A row known by its cells without the place, which every ranking rewrites.
struct RowKey
{
    const Row* row;
};

bool operator==(const RowKey& a, const RowKey& b)
{
    return std::equal(a.row->begin() + 1, a.row->end(), b.row->begin() + 1);
}

size_t qHash(const RowKey& key, size_t seed)
{
    return qHashRange(key.row->begin() + 1, key.row->end(), seed);
}

// For each row of before, a row of after with the same cells, or -1: equal rows are paired in the
// order they come.
QList<int> sameRows(const Rows& after, const Rows& before)
{
    QHash<RowKey, int> first;
    first.reserve(after.size());
    QList<int> nextSame(after.size(), -1);
    for (int row = static_cast<int>(after.size()) - 1; row >= 0; --row) {
        const auto found = first.find(RowKey{&after[row]});
        if (found == first.end()) {
            first.insert(RowKey{&after[row]}, row);
        } else {
            nextSame[row] = *found;
            *found = row;
        }
    }
    QList<int> result(before.size(), -1);
    for (qsizetype row = 0; row < before.size(); ++row) {
        const auto found = first.find(RowKey{&before[row]});
        if (found != first.end() && *found >= 0) {
            result[row] = *found;
            *found = nextSame[*found];
        }
    }
    return result;
}

// Keeps the longest run of pairs whose rows in after increase, so the pairs keep their order; the
// others become -1.
QList<int> longestIncreasing(const QList<int>& pairs)
{
    QList<int> tails; // tails[k]: the pair ending the best run of length k + 1
    QList<int> previous(pairs.size(), -1);
    for (int index = 0; index < pairs.size(); ++index) {
        if (pairs[index] < 0)
            continue;
        const auto place = std::lower_bound(tails.cbegin(), tails.cend(), pairs[index],
                                            [&](int tail, int value) { return pairs[tail] < value; });
        const qsizetype length = place - tails.cbegin();
        previous[index] = length == 0 ? -1 : tails[length - 1];
        if (length == tails.size())
            tails.append(index);
        else
            tails[length] = index;
    }
    QList<int> kept(pairs.size(), -1);
    for (int index = tails.isEmpty() ? -1 : tails.last(); index >= 0; index = previous[index])
        kept[index] = pairs[index];
    return kept;
}

} // namespace

std::optional<RowDiff> RowDiff::between(const Rows& after, const Rows& before)
{
    const QList<int> matched = match(after, before);
    RowDiff diff;
    diff.m_afterCount = after.size();
    diff.m_beforeCount = before.size();
    QList<bool> shared(after.size(), false);
    for (int row = 0; row < matched.size(); ++row) {
        if (matched[row] >= 0) {
            shared[matched[row]] = true;
        } else {
            diff.m_keptPositions.append(row);
            diff.m_kept.append(before[row]);
        }
    }
    for (int row = 0; row < shared.size(); ++row) {
        if (!shared[row])
            diff.m_dropped.append(row);
    }
    diff.m_derivedPlaces = hasRulePlaces(before);
    if (diff.applyTo(after) != before)
        return std::nullopt;
    return diff;
}

RowDiff::Rows RowDiff::applyTo(const Rows& after) const
{
    Q_ASSERT(after.size() == m_afterCount);
    Rows before;
    before.reserve(m_beforeCount);
    qsizetype kept = 0;
    qsizetype dropped = 0;
    qsizetype fromAfter = 0;
    for (qsizetype position = 0; position < m_beforeCount; ++position) {
        if (kept < m_keptPositions.size() && m_keptPositions[kept] == position) {
            before.append(m_kept[kept++]);
            continue;
        }
        for (; dropped < m_dropped.size() && m_dropped[dropped] == fromAfter; ++dropped)
            ++fromAfter;
        before.append(after.value(fromAfter++));
    }
    if (m_derivedPlaces)
        derivePlaces(before);
    return before;
}

QList<int> RowDiff::match(const Rows& after, const Rows& before)
{
    return longestIncreasing(sameRows(after, before));
}

bool RowDiff::hasRulePlaces(const Rows& rows)
{
    if (rows.isEmpty() || !PlaceRule::applies(rows.front()[Differenz]))
        return false;
    PlaceRule places;
    return std::all_of(rows.cbegin(), rows.cend(),
                       [&](const Row& row) { return row[Platz] == places.next(row[Differenz]); });
}

void RowDiff::derivePlaces(Rows& rows)
{
    PlaceRule places;
    for (Row& row : rows)
        row[Platz] = places.next(row[Differenz]);
}
