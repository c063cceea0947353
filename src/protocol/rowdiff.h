#pragma once

#include "protocoltable.h"

#include <QList>
#include <optional>

// What turns one list of protocol rows ("after") back into another ("before"), kept small: the rows of
// "after" that "before" lacks are dropped, the rows "before" lacks in "after" are kept whole with their
// positions, and the rows both share keep their order. Rows are compared without their places, which a
// ranking rewrites: places are derived by the place rule where "before" had exactly the rule's places;
// otherwise the shared rows keep the places they have in "after".
class RowDiff
{
public:
    using Row = ProtocolTable::Row;
    using Rows = QList<Row>;

    // The diff from after back to before, checked by applying it: none when the result would not be
    // before exactly (cells and order).
    static std::optional<RowDiff> between(const Rows& after, const Rows& before);

    // before, from the after it was made for.
    Rows applyTo(const Rows& after) const;
    // The rows kept whole.
    qsizetype keptRows() const { return m_kept.size(); }

private:
    // For each row of before, its row in after, or -1; the matched rows' order is kept.
    static QList<int> match(const Rows& after, const Rows& before);
    // Whether applied to after it gives before, checked row by row without a copy.
    bool gives(const Rows& after, const Rows& before) const;
    // The rows of before as the diff takes them from after or from those it keeps, places not yet
    // derived, in order, while visit returns true.
    template <typename Visit> void walk(const Rows& after, Visit visit) const;

    qsizetype m_afterCount = 0;
    qsizetype m_beforeCount = 0;
    QList<int> m_dropped;       // rows of after that before lacks, ascending
    QList<int> m_keptPositions; // where the kept rows stand in before, ascending
    Rows m_kept;
    bool m_derivedPlaces = false;
};
