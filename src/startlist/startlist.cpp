#include "startlist.h"

#include "fieldrule.h"
#include "protocol/racetime.h"

namespace {

constexpr qsizetype StartNumberSource = 255;

} // namespace

StartList::StartList(QStringList entries, bool byPosition)
    : m_entries(std::move(entries))
    , m_byPosition(byPosition)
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
    return QStringLiteral("%1 von %2").arg(m_position + 1).arg(size());
}

RunnerEntry StartList::runner(int index) const
{
    const QString& line = m_entries.at(index);
    const QStringList fields = m_byPosition ? FieldRule::cells(line, 4) : FieldRule::fields(line, 4);
    return {fields[0], fields[1], fields[2], NormaliseHandicap(fields[3])};
}

QStringView StartList::startNumberOf(const QString& line)
{
    const QStringView source = QStringView(line).left(StartNumberSource);
    const qsizetype tab = source.indexOf(u'\t');
    return tab < 0 ? source : source.left(tab);
}

QStringList StartList::startNumbers() const
{
    QStringList numbers;
    numbers.reserve(m_entries.size());
    for (const QString& line : m_entries)
        numbers.append(startNumberOf(line).toString());
    return numbers;
}

int StartList::indexOf(QStringView number) const
{
    for (int index = 0; index < size(); ++index) {
        if (startNumberOf(m_entries[index]) == number)
            return index;
    }
    return -1;
}
