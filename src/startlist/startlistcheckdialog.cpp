/*
 * Builds the dialog that shows the problems of a start list: a summary line, a read-only table
 * filled from StartListProblemModel, a hint about what each choice does, and two buttons that
 * accept or reject the dialog.
 */
#include "startlistcheckdialog.h"

#include "startlist/startlistproblemmodel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

StartListCheckDialog::StartListCheckDialog(QWidget* parent, const StartListSheet& sheet)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StartListCheckDialog"));
    setWindowTitle(QStringLiteral("Startliste prüfen"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(summary(sheet), this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);

    auto* table = new QTableView(this);
    // The model is parented to the table and is deleted with it.
    table->setModel(new StartListProblemModel(sheet.problems(), table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Rows are a little taller than one text line; word wrap is off, so each problem stays on one
    // line.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    // The line and reason columns fit their contents, and the last column takes the rest of the
    // width.
    table->horizontalHeader()->setSectionResizeMode(StartListProblemModel::Line,
                                                    QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(StartListProblemModel::Reason,
                                                    QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(760, 260);
    layout->addWidget(table);

    auto* hint =
        new QLabel(QStringLiteral("„Übernehmen“ nimmt die Liste so, wie sie ist: eine Vorgabe, die nicht "
                                  "gelesen werden kann, bleibt leer. „Abbrechen“ lässt alles, wie es war."),
                   this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QDialogButtonBox(this);
    // The object names let each button be found by name.
    buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("bTake"));
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("bCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The table gets the focus, so the arrow keys move through the problems at once.
    table->setFocus();
}

QString StartListCheckDialog::summary(const StartListSheet& sheet)
{
    QSet<int> lines;
    for (const SheetProblem& problem : sheet.problems())
        lines.insert(problem.line);
    // %L groups digits by the user's locale, as 1.234 in German.
    return QStringLiteral("%L1 Läufer gelesen, %L2 %3 mit Problemen:")
        .arg(sheet.runners().size())
        .arg(lines.size())
        .arg(lines.size() == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"));
}
