#pragma once

#include "digitrowstate.h"

#include <QColor>
#include <QList>
#include <array>
#include <optional>

class QLabel;
class SevenSegmentDigit;

// Six digits with their separator and caption labels, shown from a DigitRowState.
class DigitRowView
{
public:
    DigitRowView(std::array<SevenSegmentDigit*, 6> digits, QList<QLabel*> minuteLabels,
                 QList<QLabel*> secondLabels);

    // Touches only the digits and labels that differ from the row on view: a tick changes one or two.
    void show(const DigitRowState& state, const QColor& lit);

private:
    void showSeparator(const QList<QLabel*>& labels, bool lit, const QColor& litColour);

    std::array<SevenSegmentDigit*, 6> m_digits;
    QList<QLabel*> m_minuteLabels;
    QList<QLabel*> m_secondLabels;
    std::optional<DigitRowState> m_shown;
    QColor m_shownLit;
};

// Sets a label's text colour, touching it only when the colour changes.
void setLabelColour(QLabel* label, const QColor& colour);
