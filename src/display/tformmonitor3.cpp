/*
 * Shows the first ten protocol rows in a read-only, headerless five-column table between a title
 * band and a "Top 10" caption band. LayoutMonitor3 derives the band height, text sizes, row height
 * and column widths from the window size and the run count in the shared state. A negative column
 * width hides that column. refresh copies a ten by five text array into the cells created in the
 * constructor.
 */
#include "tformmonitor3.h"

#include "captionband.h"
#include "displaylayout.h"
#include "label3d.h"
#include "toptendelegate.h"
#include "ui/widgetstyle.h"

#include <QHeaderView>
#include <QTableWidget>

TFormMonitor3::TFormMonitor3(const DisplayState& state)
    : DisplayWindow(QStringLiteral("Monitor 3"), state)
    , LabelTitle(new Label3D(this))
    , PanelDate(new CaptionBand(QStringLiteral("Top 10"), this))
    , SortGrid1(new QTableWidget(10, 5, this))
{
    setObjectName(QStringLiteral("FormMonitor3"));
    fillBackground(this, TopTenDelegate::TableBlue, Qt::white);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setText(QStringLiteral("???"));
    LabelTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    SortGrid1->setObjectName(QStringLiteral("SortGrid1"));
    // A disabled table takes no input, so nothing can be selected or edited on the audience
    // screen.
    SortGrid1->setEnabled(false);
    SortGrid1->setFrameShape(QFrame::NoFrame);
    SortGrid1->setShowGrid(false);
    SortGrid1->horizontalHeader()->hide();
    SortGrid1->verticalHeader()->hide();
    SortGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SortGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SortGrid1->setItemDelegate(new TopTenDelegate(SortGrid1));
    // The rows leave a few pixels of the table uncovered; they are table blue as well.
    QPalette table = SortGrid1->palette();
    table.setColor(QPalette::Base, TopTenDelegate::TableBlue);
    SortGrid1->setPalette(table);
    // Every cell gets an item here, so refresh can call setText on item(row, column) without
    // checking for null.
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 5; ++column)
            SortGrid1->setItem(row, column, new QTableWidgetItem);
    }
    coverDisplayMonitor();
    LayoutDisplay();
    PlaceDisplay();
}

void TFormMonitor3::PlaceDisplay()
{
    // With a single monitor, or with display monitor 0, nothing is moved or shown.
    if (!useSecondaryMonitor())
        return;
    coverDisplayMonitor();
    LayoutDisplay();
    if (m_state.mode == 3)
        show();
}

void TFormMonitor3::LayoutDisplay()
{
    // The run count feeds the layout, so column widths can change with it. With no resizeEvent
    // override, the layout is redone only through PlaceDisplay.
    const Monitor3Layout layout = LayoutMonitor3(width(), height(), m_state.runCount());
    const int t = layout.band;
    const QFont bandFont = displayFont(QStringLiteral("Arial"), layout.bandTextSize);
    LabelTitle->setGeometry(0, 0, width(), t);
    LabelTitle->setFont(bandFont);
    PanelDate->place(QRect(0, height() - t, width(), t), bandFont);

    // The table fills the height between the two bands: a 90 px band on a 1080 px screen leaves it
    // 900 px tall.
    SortGrid1->setGeometry(0, t, width(), height() - 2 * t);
    SortGrid1->setFont(displayFont(QStringLiteral("Arial"), layout.tableTextSize));
    for (int row = 0; row < 10; ++row)
        SortGrid1->setRowHeight(row, layout.rowHeight);
    for (int column = 0; column < 5; ++column) {
        const int columnWidth = layout.columnWidths[static_cast<std::size_t>(column)];
        // Hiding comes first, so a column whose width is negative keeps its old width but is not
        // shown.
        SortGrid1->setColumnHidden(column, columnWidth < 0);
        if (columnWidth >= 0)
            SortGrid1->setColumnWidth(column, columnWidth);
    }
}

void TFormMonitor3::refresh(const DisplayTexts::Window3& texts)
{
    LabelTitle->setText(texts.title);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 5; ++column)
            SortGrid1->item(row, column)
                ->setText(texts.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
    }
}
