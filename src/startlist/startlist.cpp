/*
 * Keeps the runner list and the current position. startNumberOf cuts each start number to the
 * length shown in the drop-down. startNumbers and indexOf both use it, so every drop-down entry
 * finds a runner.
 */
#include "startlist.h"

namespace {

constexpr qsizetype StartNumberShown = 255;

} // namespace

StartList::StartList(QList<RunnerEntry> runners)
    : m_runners(std::move(runners))
{
}

bool StartList::moveTo(int index)
{
    if (index < 0 || index >= size())
        return false;
    m_position = index;
    return true;
}

QString StartList::positionText() const
{
    // Position 2 of 25 runners gives "3 von 25".
    return QStringLiteral("%1 von %2").arg(m_position + 1).arg(size());
}

QStringView StartList::startNumberOf(const RunnerEntry& runner)
{
    return QStringView(runner.startNumber).left(StartNumberShown);
}

QStringList StartList::startNumbers() const
{
    QStringList numbers;
    numbers.reserve(m_runners.size());
    for (const RunnerEntry& runner : m_runners)
        numbers.append(startNumberOf(runner).toString());
    return numbers;
}

int StartList::indexOf(QStringView number) const
{
    for (int index = 0; index < size(); ++index) {
        // When a start number repeats, only its first runner is found.
        if (startNumberOf(m_runners[index]) == number)
            return index;
    }
    return -1;
}
