/*
 * Presents the problems, taken at construction, as a flat read-only table with one row per problem
 * and columns for line, reason and row text in the Column enum's order, under German headings.
 */
#include "startlistproblemmodel.h"

StartListProblemModel::StartListProblemModel(QList<SheetProblem> problems, QObject* parent)
    : QAbstractTableModel(parent)
    , m_problems(std::move(problems))
{
}

int StartListProblemModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invalid root index has rows, so views ask for no children.
    return parent.isValid() ? 0 : static_cast<int>(m_problems.size());
}

int StartListProblemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StartListProblemModel::data(const QModelIndex& index, int role) const
{
    // No tool tips: Qt would read the file's text in them as markup.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const SheetProblem& problem = m_problems.at(index.row());
    switch (index.column()) {
    case Line:
        return problem.line;
    case Reason:
        return problem.reason;
    // RowText, and any column past it, shows the row's text.
    default:
        return problem.rowText;
    }
}

QVariant StartListProblemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList headings{QStringLiteral("Zeile"), QStringLiteral("Problem"),
                                      QStringLiteral("Inhalt der Zeile")};
    // value() gives an empty QVariant for a section outside the three headings.
    return headings.value(section);
}
