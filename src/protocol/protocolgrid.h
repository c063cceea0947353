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
    void applyColumnWidths(int runCount);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProtocolTable* m_table;
};
