#pragma once

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTableView>

class ProtocolTable;

// The protocol grid: whole-row selection, names editable in place, heading clicks sort
// (left: ascending or toggling, right: descending).
class ProtocolGrid : public QTableView
{
    Q_OBJECT

public:
    explicit ProtocolGrid(ProtocolTable* table, QWidget* parent = nullptr);

    // The current data row, or -1.
    int currentRow() const;
    void selectRow(int row);
    // Lays the columns out for the current width; run columns are hidden with one run.
    void applyColumnWidths(int runCount);

protected:
    // A click on the selected cell opens its editor after the double-click time (a double click copies
    // the row back instead); typing meanwhile edits the cell at once with what was typed. The view's own
    // delay refused the typing while it waited, so fast corrections were lost.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ProtocolTable* m_table;
    int m_runCount = 2;
    QBasicTimer m_clickedEdit;
    QPersistentModelIndex m_clickedIndex;
    EditTrigger m_lastTrigger = NoEditTriggers;
};
