#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Cells of the top-ten table: light blue and blue rows in turn, black bold text, lines between columns.
class TopTenDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static inline const QColor TableBlue{153, 204, 255};
    static inline const QColor TableLightBlue{210, 231, 255};

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
