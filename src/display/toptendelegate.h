#pragma once

#include <QStyledItemDelegate>

// Cells of the top-ten table: light blue and blue rows in turn, black bold text, lines between columns.
class TopTenDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
