/*
 * Paints each top-ten cell itself instead of using the style. Each cell gets a fill that
 * alternates by row and black text padded 4 px from both sides. The text is left-aligned in column
 * 1 and right-aligned elsewhere, and a grey line marks the cell's right edge.
 */
#include "toptendelegate.h"

#include <QPainter>

void TopTenDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    // Rows count from 1 for the places, so the first place is an odd row.
    const bool oddRow = (index.row() + 1) % 2 == 1;
    // Row index 0, place 1, gets light blue; index 1 gets blue, and so on.
    painter->fillRect(option.rect, oddRow ? TableLightBlue : TableBlue);
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    const Qt::Alignment horizontal = index.column() == 1 ? Qt::AlignLeft : Qt::AlignRight;
    const QRect text = option.rect.adjusted(4, 0, -4, 0);
    painter->drawText(text, horizontal | Qt::AlignVCenter, index.data().toString());
    painter->setPen(QColor(96, 96, 96));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
}
