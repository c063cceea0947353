/*
 * A chooser with a single list: the caller gives it the items and a row to preselect, runs it, and
 * reads chosen() after OK or a double click.
 */
#include "choicedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ChoiceDialog::ChoiceDialog(QWidget* parent, const QString& title, const QString& text,
                           const QStringList& items, int preselected)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("ChoiceDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_list->addItems(items);
    // chosen() reports the list's current row, which is -1 when no row is current.
    m_list->setCurrentRow(preselected);
    // Wide enough for the widest item, plus 40 px of room.
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 40);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts the dialog; by then the clicked row is already the current one.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int ChoiceDialog::chosen() const
{
    return m_list->currentRow();
}
