/*
 * A combo box that draws its closed label shortened in the middle to fit the edit field. When text
 * is cut, the full text becomes the tool tip. paintEvent() and the tool tip both use shownText(),
 * so they agree on when text was cut.
 */
#include "elidingcombobox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

ElidingComboBox::ElidingComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // The tool tip is recomputed only when the current text changes.
    connect(this, &QComboBox::currentTextChanged, this, &ElidingComboBox::showWholeTextAsToolTip);
}

QString ElidingComboBox::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, textWidth());
}

void ElidingComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the label text is swapped; the frame and arrow come from the style as usual.
    option.currentText = shownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::showWholeTextAsToolTip()
{
    // An empty tool tip is set when nothing was cut.
    setToolTip(shownText() == currentText() ? QString() : currentText());
}

// Subtracting 4 makes an entry that just fills the field elide rather than touch its edge.
int ElidingComboBox::textWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label's own margin inside the edit field.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
           4;
}
