/*
 * Builds the grid's editors: a line edit gets the single-line validator and, in the handicap
 * column, the handicap filter; any other editor is returned unchanged.
 */
#include "protocolcelldelegate.h"

#include "handicapfilter.h"
#include "protocolcolumn.h"
#include "singlelinevalidator.h"

#include <QLineEdit>

QWidget* ProtocolCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return editor;
    // The filter makes the line edit its parent, so it ends with the editor.
    line->setValidator(new SingleLineValidator(line));
    // A handicap is typed as in the entry field.
    if (index.column() == ProtocolColumn::Vorgabezeit)
        new HandicapFilter(line);
    return editor;
}
