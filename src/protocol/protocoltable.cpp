/*
 * Holds the protocol's cells as a Qt table model, with at least one data row at all times: the
 * constructor, clear(), setRows() and deleteRow() each leave one empty row rather than none.
 * Operator edits come in through setData() and go either to the installed editor or straight to
 * editCell(). Program writes use setCell(), and a cell batch can gather them into one dataChanged.
 * sortRows() sorts a list of row indices, reorders the rows once, remaps persistent indexes and
 * returns each old row's new index, which sort() passes on through reordered(). Edits, row changes
 * and setRows() set the changed flag; setCell() does not.
 */
#include "protocoltable.h"

#include "celltext.h"
#include "comparemeasure.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Relies on the text columns lying next to each other in ProtocolColumn, from Nr through Ort.
bool isTextColumn(int column)
{
    return column >= ProtocolColumn::Nr && column <= ProtocolColumn::Ort;
}

// The operator corrects the runner's data in place: number, name, club and handicap.
bool isEditableColumn(int column)
{
    return isTextColumn(column) || column == ProtocolColumn::Vorgabezeit;
}

// Text columns compare as text and all others through CompareMeasure; sortRows() uses only the
// sign of the result.
int compareCells(const QString& a, const QString& b, int column)
{
    return isTextColumn(column) ? CompareText(a, b) : CompareMeasure(a, b);
}

// The rows in a new order, oldIndexAt[i] the old index of row i. Rows still shared (with an undo step)
// are copied; moving them would copy the whole list first.
QList<ProtocolTable::Row> inNewOrder(QList<ProtocolTable::Row>& rows, const QList<int>& oldIndexAt)
{
    // Reading through std::as_const keeps a shared list from detaching. An unshared list is left
    // holding moved-from rows, so the caller must assign the result over it.
    const bool shared = !rows.isDetached();
    QList<ProtocolTable::Row> sorted;
    sorted.reserve(rows.size());
    for (int oldIndex : oldIndexAt)
        sorted.append(shared ? std::as_const(rows)[oldIndex] : std::move(rows[oldIndex]));
    return sorted;
}

// A stable sort of the identity order of rows that are in order but for one, as after a single run:
// that row moves to where the stable sort puts it, in a few passes. False, order untouched, when more
// rows are out of place.
template <typename Before> bool moveTheOneOutOfOrder(QList<int>& order, const Before& before)
{
    // Example with the compared values: in 1 3 5 2 6 the descent is at index 3 (2 after 5). The 6
    // past it is in order, and 5 and 6 fit together without the 2, so the 2 moves and is inserted
    // after the 1, giving 1 2 3 5 6.
    const qsizetype size = order.size();
    const qsizetype descent = std::is_sorted_until(order.begin(), order.end(), before) - order.begin();
    if (descent == size)
        return true;
    // Up to the descent the rows are in order; past it they must be too, whichever row moves.
    if (!std::is_sorted(order.begin() + descent + 1, order.end(), before))
        return false;
    const auto inOrder = [&](qsizetype upper, qsizetype lower) {
        return upper < 0 || lower >= size || !before(order[lower], order[upper]);
    };
    // Either the row at the descent belongs further up, or the one before it further down.
    qsizetype moving = descent;
    // Example: in 1 3 9 4 5 the descent is at the 4, but 9 and 5 clash. So the 9 before it is the
    // row to move, allowed only if 3 fits before 4 and 4 before 5; the 9 goes to the end.
    if (!inOrder(descent - 1, descent + 1)) {
        if (!inOrder(descent - 2, descent) || !inOrder(descent, descent + 1))
            return false;
        moving = descent - 1;
    }
    const int row = order.takeAt(moving);
    // Equal rows keep their old order.
    const auto precedes = [&](int other) {
        // Ties are broken by the old index, which is the row's value in the identity order. The
        // remaining list is therefore ordered by this relation, and partition_point can search it.
        return before(other, row) || (!before(row, other) && other < row);
    };
    order.insert(std::partition_point(order.begin(), order.end(), precedes) - order.begin(), row);
    return true;
}

} // namespace

ProtocolTable::ProtocolTable(QObject* parent)
    : QAbstractTableModel(parent)
    , m_header(defaultHeader())
    , m_rows(1)
{
}

QStringList ProtocolTable::defaultHeader()
{
    return {QStringLiteral("Platz"), QStringLiteral("Nr."),         QStringLiteral("Läufer"),
            QStringLiteral("Ort"),   QStringLiteral("Vorgabezeit"), QStringLiteral("Lauf1"),
            QStringLiteral("Lauf2"), QStringLiteral("Zeit"),        QStringLiteral("Differenz")};
}

int ProtocolTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ProtocolTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ProtocolColumn::Count;
}

QVariant ProtocolTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole) // a screenful at most, however long the cell
        return ShownCellText(cell(index.row(), index.column()));
    // Edits start from the whole text, not the shortened one shown.
    if (role == Qt::EditRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = isTextColumn(index.column()) ? Qt::AlignLeft : Qt::AlignRight;
        return QVariant::fromValue(horizontal | Qt::AlignTop);
    }
    return {};
}

QVariant ProtocolTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headings have text; rows get no header data.
    if (orientation != Qt::Horizontal || section < 0 || section >= ProtocolColumn::Count)
        return {};
    if (role == Qt::DisplayRole)
        return m_header[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ProtocolTable::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && isEditableColumn(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool ProtocolTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // No row bound is checked, so the index must come from this model.
    if (!index.isValid() || role != Qt::EditRole || !isEditableColumn(index.column()))
        return false;
    const QString text = value.toString();
    // With an editor, only a text that differs goes to it, and the editor then writes the cell. An
    // unchanged text, or a table without an editor, is written here through editCell(). Either way
    // the view is told the edit was accepted.
    if (m_editor && text != m_rows[index.row()][index.column()])
        m_editor(index.row(), index.column(), text);
    else
        editCell(index.row(), index.column(), text);
    return true;
}

QString ProtocolTable::editCell(int row, int column, const QString& text)
{
    // The old text is returned so the caller can keep what the operator replaced. Unlike
    // setCell(), this always marks the protocol changed and announces the cell, even when the text
    // is the same.
    QString before = std::exchange(m_rows[row][column], text);
    m_changed = true;
    const QModelIndex changedIndex = index(row, column);
    Q_EMIT dataChanged(changedIndex, changedIndex);
    return before;
}

void ProtocolTable::sort(int column, Qt::SortOrder order)
{
    // Only sorts asked for through the model are reported; rank() calls sortRows() directly and
    // stays silent.
    Q_EMIT reordered(sortRows(column, order));
}

void ProtocolTable::setCell(int row, int column, const QString& text)
{
    // A ranking sets every place; the grid is told only of those that moved.
    if (m_rows[row][column] == text)
        return;
    m_rows[row][column] = text;
    // Inside a batch the cell only widens the rectangle to announce; a null QRect united with a
    // cell gives just that cell.
    if (m_batching) {
        m_batchedCells |= QRect(column, row, 1, 1);
        return;
    }
    const QModelIndex changedIndex = index(row, column);
    Q_EMIT dataChanged(changedIndex, changedIndex);
}

void ProtocolTable::beginCellBatch()
{
    m_batching = true;
}

void ProtocolTable::endCellBatch()
{
    // The batch is a plain flag, so batches don't nest: the first endCellBatch() stops batching
    // and announces.
    m_batching = false;
    // The announced range is the bounding box, so unchanged cells between the set ones repaint
    // too. Cells at row 2 column 0 and row 7 column 8 give one change from (2,0) to (7,8). An
    // empty batch announces nothing.
    const QRect cells = std::exchange(m_batchedCells, QRect());
    if (!cells.isNull())
        Q_EMIT dataChanged(index(cells.top(), cells.left()), index(cells.bottom(), cells.right()));
}

void ProtocolTable::setHeaderText(int column, const QString& text)
{
    m_header[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int ProtocolTable::findRow(int column, const QString& text) const
{
    // A linear scan comparing exact text; with duplicates the lowest row wins.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row][column] == text)
            return row;
    }
    return -1;
}

int ProtocolTable::findRow(const Row& cells) const
{
    // Compares every cell of each row; with duplicates the first row wins.
    const auto found = std::find(m_rows.begin(), m_rows.end(), cells);
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

bool ProtocolTable::isRowEmpty(int row) const
{
    const Row& cells = m_rows[row];
    return std::all_of(cells.begin(), cells.end(), [](const QString& text) { return text.isEmpty(); });
}

int ProtocolTable::addRow(const Row& cells)
{
    m_changed = true;
    // The list is never empty, so last is at least 0. On a new protocol the one empty row takes
    // the first runner: addRow returns 0 and the count stays 1.
    const int last = static_cast<int>(m_rows.size()) - 1;
    if (isRowEmpty(last)) {
        m_rows[last] = cells;
        emitRowChanged(last);
        return last;
    }
    beginInsertRows({}, last + 1, last + 1);
    m_rows.append(cells);
    endInsertRows();
    return last + 1;
}

void ProtocolTable::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_changed = true;
    // The last remaining row is blanked rather than removed, keeping at least one row.
    if (m_rows.size() == 1) {
        m_rows[0] = Row{};
        emitRowChanged(0);
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ProtocolTable::clear()
{
    beginResetModel();
    m_rows = QList<Row>(1);
    endResetModel();
    // Set after the reset, so an emptied protocol counts as unchanged, unlike after setRows().
    m_changed = false;
}

void ProtocolTable::setRows(QList<Row> rows)
{
    // An empty list would leave no data row, so it gets one empty row.
    if (rows.isEmpty())
        rows.append(Row{});
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    m_changed = true;
}

bool ProtocolTable::hasPlaces() const
{
    return !m_rows.isEmpty() && !m_rows.front()[ProtocolColumn::Platz].isEmpty();
}

QList<int> ProtocolTable::sortRows(int column, Qt::SortOrder order)
{
    // Remembered for sortByHeader(), including sorts made by the ranking.
    m_sortColumn = column;
    m_sortOrder = order;
    // Descending flips the sign of both comparisons, so the Zeit tie-break runs in the same
    // direction. Rows tied on both keep their old order through either stable path.
    const int sign = order == Qt::AscendingOrder ? 1 : -1;
    const int second = ProtocolColumn::Zeit;

    // The comparator reads the rows by reference; it is used only before the rows are moved.
    const QList<Row>& rows = m_rows;
    const auto before = [&](int a, int b) {
        int result = compareCells(rows[a][column], rows[b][column], column);
        if (result == 0 && column != second)
            result = compareCells(rows[a][second], rows[b][second], second);
        return sign * result < 0;
    };
    // Sorting a list of indices leaves the rows in place until the order is known. Starting from
    // the identity order lets moveTheOneOutOfOrder treat an index as the old position.
    QList<int> oldIndexAt(m_rows.size());
    std::iota(oldIndexAt.begin(), oldIndexAt.end(), 0);
    // A protocol read back from its backup is ranked already: one pass tells, and nothing moves.
    const bool inOrder = std::is_sorted(oldIndexAt.begin(), oldIndexAt.end(), before);
    // The steps are tried in order: nothing if already sorted, one insertion if a single row is
    // out of place, a full stable sort otherwise.
    if (!inOrder && !moveTheOneOutOfOrder(oldIndexAt, before))
        std::stable_sort(oldIndexAt.begin(), oldIndexAt.end(), before);

    // Inverts the permutation: oldIndexAt 2 0 1 gives newIndexOf 1 2 0, since old row 2 is now row
    // 0.
    QList<int> newIndexOf(m_rows.size());
    for (int position = 0; position < oldIndexAt.size(); ++position)
        newIndexOf[oldIndexAt[position]] = position;

    // The layout signals are sent even when nothing moved.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!inOrder)
        m_rows = inNewOrder(m_rows, oldIndexAt);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    // Each persistent index keeps its column and follows its row to the new position.
    for (const QModelIndex& before : persistent)
        moved.append(index(newIndexOf[before.row()], before.column()));
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return newIndexOf;
}

void ProtocolTable::sortByHeader(int column, bool descending)
{
    // Example: repeated clicks on one column go ascending, descending, ascending, since only an
    // ascending sort by that column turns into a descending one.
    const bool ascendingNow = m_sortColumn == column && m_sortOrder == Qt::AscendingOrder;
    sort(column, descending || ascendingNow ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ProtocolTable::emitRowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, ProtocolColumn::Count - 1));
}
