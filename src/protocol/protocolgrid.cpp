/*
 * Shows a ProtocolTable with whole-row selection and a fixed look. Heading clicks go to
 * sortByHeader, left ones through sectionClicked, right ones through an event filter on the
 * heading's viewport. A click on the selected cell starts a timer instead of an editor; edit() and
 * timerEvent() share m_clickedIndex, and m_lastTrigger lets a double click cancel it. Column
 * widths come from ProtocolColumnWidths and are laid out again on every resize with the last run
 * count.
 */
#include "protocolgrid.h"

#include "columnlayout.h"
#include "protocolcelldelegate.h"
#include "protocoltable.h"
#include "ui/widgetstyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

ProtocolGrid::ProtocolGrid(ProtocolTable* table, QWidget* parent)
    : QTableView(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("SortGrid1"));
    setModel(table);
    setItemDelegate(new ProtocolCellDelegate(this));
    setFont(pixelFont(QStringLiteral("Courier New"), 15));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed typing opens the editor at once, and that path also stops a waiting click
    // edit.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    setShowGrid(true);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* header = horizontalHeader();
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPointSize(10);
    header->setFont(headerFont);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(166, 202, 240);"
                                         " border: 0px; border-right: 1px solid gray;"
                                         " border-bottom: 1px solid gray; padding-left: 2px; }"));
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { m_table->sortByHeader(column, false); });
    header->viewport()->installEventFilter(this);
}

int ProtocolGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ProtocolGrid::selectRow(int row)
{
    // A row outside the table is ignored; current cell and selection stay as they were.
    if (row < 0 || row >= m_table->rowCount())
        return;
    setCurrentIndex(m_table->index(row, 0));
    QTableView::selectRow(row);
}

void ProtocolGrid::applyColumnWidths(int runCount)
{
    // Kept so resizeEvent can lay the columns out again for the same runs.
    m_runCount = runCount;
    const ColumnWidths widths = ProtocolColumnWidths(viewport()->width(), runCount);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        // A width of -1 hides the column; with one run both run columns go and keep their last
        // width.
        setColumnHidden(column, widths[column] < 0);
        if (widths[column] >= 0)
            setColumnWidth(column, widths[column]);
    }
}

void ProtocolGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths(m_runCount);
}

bool ProtocolGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The previous trigger tells the release after a double click from a fresh click.
    const EditTrigger lastTrigger = std::exchange(m_lastTrigger, trigger);
    if (trigger != SelectedClicked) {
        // Typing or any other trigger drops a waiting click edit before editing at once.
        m_clickedEdit.stop();
        return QTableView::edit(index, trigger, event);
    }
    // The release that ends a double click is no click on the selected cell.
    if (lastTrigger == DoubleClicked || !(editTriggers() & SelectedClicked) ||
        !(model()->flags(index) & Qt::ItemIsEditable))
        return false;
    // True tells the view the click is taken while the editor waits; the persistent index follows
    // the cell if rows move.
    m_clickedIndex = index;
    m_clickedEdit.start(QApplication::doubleClickInterval(), this);
    return true;
}

void ProtocolGrid::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_clickedEdit.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    m_clickedEdit.stop();
    // Opens only if the clicked cell is still current; AllEditTriggers makes the base class open
    // it whatever triggers are set.
    if (m_clickedIndex.isValid() && m_clickedIndex == currentIndex())
        QTableView::edit(m_clickedIndex, AllEditTriggers, nullptr);
}

bool ProtocolGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const int column = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            if (column >= 0)
                m_table->sortByHeader(column, true);
            // A right press on the heading is consumed even off any column.
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}
