#include "protocolcelldelegate.h"

#include "singlelinevalidator.h"

#include <QLineEdit>

QWidget* ProtocolCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setValidator(new SingleLineValidator(line));
    return editor;
}
