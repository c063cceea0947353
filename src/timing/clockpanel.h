#pragma once

#include "digitrowstate.h"
#include "digitrowview.h"
#include "protocol/racetime.h"

#include <QFrame>
#include <memory>

class QLabel;
class SevenSegmentDigit;

// The black panel with the running clock (upper row) and the best time (lower row).
class ClockPanel : public QFrame
{
    Q_OBJECT

public:
    explicit ClockPanel(QWidget* parent = nullptr);
    ~ClockPanel() override;

    void showUpper(const DigitRowState& row);
    void showLower(RaceTime time);
    // The lit colour of the upper row (white, or red while a countdown is armed); shown by the next
    // showUpper.
    void setUpperLitColour(const QColor& colour);
    QColor upperLitColour() const { return m_upperLit; }

    // Digits of the upper row, left to right; the benchmark counts their repaints.
    QList<SevenSegmentDigit*> upperDigits() const;

private:
    SevenSegmentDigit* addDigit(const QString& name, int x, int y, bool upper);
    QLabel* addLabel(const QString& name, const QString& text, const QFont& font, int x, int y);

    std::unique_ptr<DigitRowView> m_upper;
    std::unique_ptr<DigitRowView> m_lower;
    QColor m_upperLit = Qt::white;
};
