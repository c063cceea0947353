/*
 * Remembers the last row state and lit colour shown, and updates only what differs. The first
 * show, or a new lit colour, repaints all six digits and both separator groups.
 */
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
    const bool allChanged = !m_shown || lit != m_shownLit;
    for (std::size_t i = 0; i < m_digits.size(); ++i) {
        // Example: 12,34 to 12,35 touches only the last digit's widget.
        if (!allChanged && state.values[i] == m_shown->values[i] && state.lit[i] == m_shown->lit[i])
            continue;
        m_digits[i]->setValue(state.values[i]);
        m_digits[i]->setColour(state.lit[i] ? lit : RaceColours::Dim);
    }
    if (allChanged || state.minuteSeparatorLit != m_shown->minuteSeparatorLit)
        showSeparator(m_minuteLabels, state.minuteSeparatorLit, lit);
    if (allChanged || state.secondSeparatorLit != m_shown->secondSeparatorLit)
        showSeparator(m_secondLabels, state.secondSeparatorLit, lit);
    // Stored after drawing, so the next call compares against what is really on view.
    m_shown = state;
    m_shownLit = lit;
}

void DigitRowView::showSeparator(const QList<QLabel*>& labels, bool lit, const QColor& litColour)
{
    for (QLabel* label : labels)
        setLabelColour(label, lit ? litColour : RaceColours::Dim);
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    // Skipping an equal colour avoids a palette change and the repaint it would bring.
    if (label->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
