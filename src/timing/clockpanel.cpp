/*
 * Builds the fixed 368 × 201 black clock panel. It has two rows of six seven-segment digits at
 * shared x positions, dot and comma separators, and the Min., Sek. and 1/100 captions, all as
 * named children. Each row goes to a DigitRowView, which decides on each show which digits and
 * labels to recolour. The upper row's captions light with its separators; the lower row has
 * separators only.
 */
#include "clockpanel.h"

#include "racecolours.h"
#include "sevensegmentdigit.h"
#include "ui/widgetstyle.h"

#include <QLabel>

namespace {

// Digit pairs are 48 px apart, with an 80 px gap for the separator between minutes, seconds and
// hundredths.
constexpr std::array<int, 6> DigitX = {8, 56, 136, 184, 264, 312};
constexpr int UpperY = 11;
constexpr int LowerY = 136;

} // namespace

ClockPanel::ClockPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelTimer"));
    setFixedSize(368, 201);
    fillBackground(this, Qt::black);

    std::array<SevenSegmentDigit*, 6> upper{};
    std::array<SevenSegmentDigit*, 6> lower{};
    // The lower digits are named 15, 16, 18, 19, 21 and 22; the upper ones are Digit3 to Digit8 (i
    // + 3).
    const std::array<int, 6> lowerNumbers = {15, 16, 18, 19, 21, 22};
    for (std::size_t i = 0; i < DigitX.size(); ++i) {
        upper[i] = addDigit(QStringLiteral("Digit%1").arg(i + 3), DigitX[i], UpperY, true);
        lower[i] = addDigit(QStringLiteral("Digit%1").arg(lowerNumbers[i]), DigitX[i], LowerY, false);
    }

    const QFont bigSeparator = pixelFont(QStringLiteral("Times New Roman"), 64, true);
    const QFont smallSeparator = pixelFont(QStringLiteral("Times New Roman"), 40, true);
    const QFont caption = pixelFont(QStringLiteral("Arial"), 19, true);
    QLabel* labMin = addLabel(QStringLiteral("LabMin"), QStringLiteral("."), bigSeparator, 112, UpperY + 26);
    QLabel* labSec = addLabel(QStringLiteral("LabSec"), QStringLiteral(","), bigSeparator, 240, UpperY + 26);
    QLabel* labMinCaption = addLabel(QStringLiteral("Lab_Min"), QStringLiteral("Min."), caption, 36, 106);
    QLabel* labSekCaption = addLabel(QStringLiteral("Lab_sek"), QStringLiteral("Sek."), caption, 164, 106);
    QLabel* lab100 = addLabel(QStringLiteral("Lab_100"), QStringLiteral("1/100"), caption, 286, 106);
    QLabel* labMin2 =
        addLabel(QStringLiteral("LabMin2"), QStringLiteral("."), smallSeparator, 112, LowerY + 4);
    QLabel* labSec2 =
        addLabel(QStringLiteral("LabSec2"), QStringLiteral(","), smallSeparator, 240, LowerY + 4);

    m_upper = std::make_unique<DigitRowView>(upper, QList<QLabel*>{labMin, labMinCaption},
                                             QList<QLabel*>{labSec, labSekCaption, lab100});
    m_lower = std::make_unique<DigitRowView>(lower, QList<QLabel*>{labMin2}, QList<QLabel*>{labSec2});
    // The first show of each row colours every digit and label, since nothing is on view yet; the
    // upper lit colour is white until changed.
    showUpper(DigitRowState::upper(0));
    showLower(0);
}

ClockPanel::~ClockPanel() = default;

SevenSegmentDigit* ClockPanel::addDigit(const QString& name, int x, int y, bool upper)
{
    auto* digit = new SevenSegmentDigit(upper ? 5 : 4, upper ? 1 : 0, this);
    digit->setObjectName(name);
    digit->setGeometry(x, y, 45, upper ? 89 : 49);
    return digit;
}

QLabel* ClockPanel::addLabel(const QString& name, const QString& text, const QFont& font, int x, int y)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    // Labels start dim; the row views light them.
    setLabelColour(label, RaceColours::Dim);
    return label;
}

void ClockPanel::showUpper(const DigitRowState& row)
{
    m_upper->show(row, m_upperLit);
}

void ClockPanel::showLower(RaceTime time)
{
    m_lower->show(DigitRowState::lower(time), RaceColours::LowerLit);
}

void ClockPanel::setUpperLitColour(const QColor& colour)
{
    // Only stored. DigitRowView repaints the whole row when this colour differs from the last one
    // it showed.
    m_upperLit = colour;
}

QList<SevenSegmentDigit*> ClockPanel::upperDigits() const
{
    QList<SevenSegmentDigit*> digits;
    // The digits are found by the object names set in the constructor; a renamed digit would leave
    // a null entry, as findChild returns nullptr.
    for (int number = 3; number <= 8; ++number)
        digits.append(findChild<SevenSegmentDigit*>(QStringLiteral("Digit%1").arg(number)));
    return digits;
}
