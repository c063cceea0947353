#pragma once

#include <QStyledItemDelegate>

// The grid's in-place editor for start numbers, names and clubs: a line edit that keeps a cell on one
// line (SingleLineValidator).
class ProtocolCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
