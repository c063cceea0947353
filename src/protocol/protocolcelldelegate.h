#pragma once

#include <QStyledItemDelegate>

// The grid's in-place editor for start numbers, names, clubs and handicaps: a line edit that keeps a
// cell on one line (SingleLineValidator); a handicap takes only what the entry field takes.
class ProtocolCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
