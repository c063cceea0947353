#pragma once

#include "protocolcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The protocol's cell texts: a header and at least one data row (an empty protocol has one empty row).
// Data row 0 is the first row below the header.
class ProtocolTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Row = std::array<QString, ProtocolColumn::Count>;

    explicit ProtocolTable(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QString& cell(int row, int column) const { return m_rows[row][column]; }
    void setCell(int row, int column, const QString& text);
    // The cells set until the batch ends are announced together, as one change spanning them: a
    // ranking may move thousands of places, and the grid repaints once.
    void beginCellBatch();
    void endCellBatch();
    const Row& row(int row) const { return m_rows[row]; }
    const QList<Row>& rows() const { return m_rows; }
    QString headerText(int column) const { return m_header[column]; }
    // The header a new protocol has.
    static QStringList defaultHeader();
    void setHeaderText(int column, const QString& text);

    // The first data row whose column equals text exactly; -1 if none.
    int findRow(int column, const QString& text) const;
    // The first data row with exactly these cells; -1 if none.
    int findRow(const Row& cells) const;
    // Fills the last row if it is wholly empty, else appends; returns the row written.
    int addRow(const Row& cells);
    // Removes a data row; the only data row is emptied instead.
    void deleteRow(int row);
    // Header kept, one empty data row left.
    void clear();
    // Replaces all data rows at once (reading a file).
    void setRows(QList<Row> rows);
    bool isRowEmpty(int row) const;
    // A data row exists and the first one has a place.
    bool hasPlaces() const;

    // Stable sort by column, then by "Zeit", both in the same direction; returns each old row's new index.
    QList<int> sortRows(int column, Qt::SortOrder order);
    // A click on a column heading: ascending, or descending when already ascending by it; reported by
    // reordered(), as a sort through the model's sort().
    void sortByHeader(int column, bool descending);

    // A click on a heading as the tape tells it.
    struct HeadingSort
    {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Where the operator's edits go (the race, which writes them down first); without one, setData
    // changes the cell itself.
    using Editor = std::function<void(int row, int column, const QString& text)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }
    // Sets a cell's text as the operator's change; returns the text it had.
    QString editCell(int row, int column, const QString& text);

    bool isChanged() const { return m_changed; }
    void setChanged() { m_changed = true; }
    void markUnchanged() { m_changed = false; }

Q_SIGNALS:
    // The operator sorted the rows (no cell changed): old row i is now row newIndexOf[i]. The
    // ranking's own sorts are part of the change they rank and are not reported.
    void reordered(const QList<int>& newIndexOf);

private:
    void emitRowChanged(int row);

    QStringList m_header;
    QList<Row> m_rows;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_batching = false;
    QRect m_batchedCells; // x columns, y rows
    bool m_changed = false;
    Editor m_editor;
};
