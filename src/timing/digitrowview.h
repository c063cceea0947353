#pragma once

#include "digitrowstate.h"

#include <QColor>
#include <QList>
#include <array>

class QLabel;
class SevenSegmentDigit;

// Six digits with their separator and caption labels, shown from a DigitRowState.
class DigitRowView
{
public:
    DigitRowView(std::array<SevenSegmentDigit*, 6> digits, QList<QLabel*> minuteLabels,
                 QList<QLabel*> secondLabels);

    void show(const DigitRowState& state, const QColor& lit);

private:
    std::array<SevenSegmentDigit*, 6> m_digits;
    QList<QLabel*> m_minuteLabels;
    QList<QLabel*> m_secondLabels;
};

// Sets a label's text colour, touching it only when the colour changes.
void setLabelColour(QLabel* label, const QColor& colour);
