#pragma once

#include "startlist/startlistsheet.h"

#include <QAbstractTableModel>

// The rows of a start list with a problem, as a table of line, problem and the row's text: a model, so a
// sheet of junk with a problem in every one of 100,000 rows is shown at once.
class StartListProblemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Line,
        Reason,
        RowText,
        ColumnCount
    };

    StartListProblemModel(QList<SheetProblem> problems, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<SheetProblem> m_problems;
};
