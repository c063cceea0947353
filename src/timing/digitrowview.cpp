#include "digitrowview.h"

#include "racecolours.h"
#include "sevensegmentdigit.h"

#include <QLabel>

DigitRowView::DigitRowView(std::array<SevenSegmentDigit*, 6> digits, QList<QLabel*> minuteLabels,
                           QList<QLabel*> secondLabels)
    : m_digits(digits)
    , m_minuteLabels(std::move(minuteLabels))
    , m_secondLabels(std::move(secondLabels))
{
}

void DigitRowView::show(const DigitRowState& state, const QColor& lit)
{
    for (std::size_t i = 0; i < m_digits.size(); ++i) {
        m_digits[i]->setValue(state.values[i]);
        m_digits[i]->setColour(state.lit[i] ? lit : RaceColours::Dim);
    }
    for (QLabel* label : m_minuteLabels)
        setLabelColour(label, state.minuteSeparatorLit ? lit : RaceColours::Dim);
    for (QLabel* label : m_secondLabels)
        setLabelColour(label, state.secondSeparatorLit ? lit : RaceColours::Dim);
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    if (label->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
