#pragma once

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ProtocolTable* m_table;
    int m_runCount = 2;
};
