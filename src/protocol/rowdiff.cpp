#include "rowdiff.h"

#include "placerule.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <span>

using namespace ProtocolColumn;

namespace {

using Row = RowDiff::Row;
using Rows = RowDiff::Rows;
using RowSpan = std::span<const Row>;

// Equal but for the place, which every ranking rewrites.
bool sameCells(const Row& a, const Row& b)
{
    return std::equal(a.begin() + 1, a.end(), b.begin() + 1);
}

// A row known by its cells without the place.
struct RowKey
{
    const Row* row;
};

bool operator==(const RowKey& a, const RowKey& b)
{
    return sameCells(*a.row, *b.row);
}

size_t qHash(const RowKey& key, size_t seed)
{
    return qHashRange(key.row->begin() + 1, key.row->end(), seed);
}

// For each row of before, a row of after with the same cells, or -1: equal rows are paired in the
// order they come.
QList<int> sameRows(RowSpan after, RowSpan before)
{
    QHash<RowKey, int> first;
    first.reserve(static_cast<qsizetype>(after.size()));
    QList<int> nextSame(static_cast<qsizetype>(after.size()), -1);
    for (int row = static_cast<int>(after.size()) - 1; row >= 0; --row) {
        const auto found = first.find(RowKey{&after[row]});
        if (found == first.end()) {
            first.insert(RowKey{&after[row]}, row);
        } else {
            nextSame[row] = *found;
            *found = row;
        }
    }
    QList<int> result(static_cast<qsizetype>(before.size()), -1);
    for (qsizetype row = 0; row < result.size(); ++row) {
        const auto found = first.find(RowKey{&before[row]});
        if (found != first.end() && *found >= 0) {
            result[row] = *found;
            *found = nextSame[*found];
        }
    }
    return result;
}

// The middle as a single run leaves it: one row left its place for another, and the rows between
// stand one place up or down. Pairs them without hashing every row; empty when the middle is otherwise.
std::optional<QList<int>> movedByOne(RowSpan after, RowSpan before)
{
    const auto count = static_cast<qsizetype>(after.size());
    if (count < 2 || before.size() != after.size())
        return std::nullopt;
    int shift = 0;
    if (std::equal(after.begin() + 1, after.end(), before.begin(), before.end() - 1, sameCells))
        shift = 1; // moved up: the rows between stand one place lower in after
    else if (std::equal(after.begin(), after.end() - 1, before.begin() + 1, before.end(), sameCells))
        shift = -1;
    else
        return std::nullopt;
    QList<int> pairs(count, -1);
    for (int row = 0; row < count; ++row) {
        if (row + shift >= 0 && row + shift < count)
            pairs[row] = row + shift;
    }
    return pairs;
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

template <typename Visit> void RowDiff::walk(const Rows& after, Visit visit) const
{
    qsizetype kept = 0;
    qsizetype dropped = 0;
    qsizetype fromAfter = 0;
    for (qsizetype position = 0; position < m_beforeCount; ++position) {
        if (kept < m_keptPositions.size() && m_keptPositions[kept] == position) {
            if (!visit(m_kept[kept++]))
                return;
            continue;
        }
        for (; dropped < m_dropped.size() && m_dropped[dropped] == fromAfter; ++dropped)
            ++fromAfter;
        // Past the end only where after is not the rows the diff was made for.
        static const Row missing{};
        if (!visit(fromAfter < after.size() ? after[fromAfter] : missing))
            return;
        ++fromAfter;
    }
}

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
    diff.m_derivedPlaces = !before.isEmpty() && PlaceRule::applies(before.front()[Differenz]);
    if (diff.gives(after, before))
        return diff;
    diff.m_derivedPlaces = false;
    if (diff.gives(after, before))
        return diff;
    return std::nullopt;
}

RowDiff::Rows RowDiff::applyTo(const Rows& after) const
{
    Q_ASSERT(after.size() == m_afterCount);
    Rows before;
    before.reserve(m_beforeCount);
    walk(after, [&](const Row& row) {
        before.append(row);
        return true;
    });
    if (m_derivedPlaces) {
        PlaceRule places;
        for (Row& row : before)
            row[Platz] = places.next(row[Differenz]);
    }
    return before;
}

// Rows equal at both ends are paired as they stand; only those between are looked up by their cells.
QList<int> RowDiff::match(const Rows& after, const Rows& before)
{
    const qsizetype shorter = std::min(after.size(), before.size());
    qsizetype head = 0;
    while (head < shorter && sameCells(after[head], before[head]))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           sameCells(after[after.size() - 1 - tail], before[before.size() - 1 - tail]))
        ++tail;
    const RowSpan afterMiddle(after.constData() + head, static_cast<std::size_t>(after.size() - head - tail));
    const RowSpan beforeMiddle(before.constData() + head,
                               static_cast<std::size_t>(before.size() - head - tail));
    const auto moved = movedByOne(afterMiddle, beforeMiddle);
    const QList<int> middle = moved ? *moved : longestIncreasing(sameRows(afterMiddle, beforeMiddle));
    QList<int> result(before.size(), -1);
    for (qsizetype row = 0; row < head; ++row)
        result[row] = static_cast<int>(row);
    for (qsizetype row = 0; row < middle.size(); ++row)
        result[head + row] = middle[row] < 0 ? -1 : static_cast<int>(head + middle[row]);
    for (qsizetype row = 1; row <= tail; ++row)
        result[before.size() - row] = static_cast<int>(after.size() - row);
    return result;
}

bool RowDiff::gives(const Rows& after, const Rows& before) const
{
    if (after.size() != m_afterCount || before.size() != m_beforeCount)
        return false;
    PlaceRule places;
    qsizetype position = 0;
    bool same = true;
    walk(after, [&](const Row& row) {
        const Row& wanted = before[position++];
        const bool samePlace = m_derivedPlaces
                                   ? PlaceRule::isTextOf(wanted[Platz], places.nextPlace(row[Differenz]))
                                   : row[Platz] == wanted[Platz];
        same = samePlace && sameCells(row, wanted);
        return same;
    });
    return same;
}
