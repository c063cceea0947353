#include "startlistcolumns.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace {

// What a heading names: one of the fields, or the first or last name of a name in two columns.
constexpr int FirstName = StartListColumns::FieldCount;
constexpr int LastName = FirstName + 1;
using HeadingColumns = std::array<int, LastName + 1>;

// The names a heading may have, as it reads with case, blanks and punctuation aside.
const QHash<QString, int>& headingNames()
{
    static const QHash<QString, int> names{
        {QStringLiteral("nr"), StartListColumns::StartNumber},
        {QStringLiteral("startnr"), StartListColumns::StartNumber},
        {QStringLiteral("stnr"), StartListColumns::StartNumber},
        {QStringLiteral("startnummer"), StartListColumns::StartNumber},
        {QStringLiteral("name"), StartListColumns::Name},
        {QStringLiteral("läufer"), StartListColumns::Name},
        {QStringLiteral("teilnehmer"), StartListColumns::Name},
        {QStringLiteral("vorname"), FirstName},
        {QStringLiteral("nachname"), LastName},
        {QStringLiteral("verein"), StartListColumns::Club},
        {QStringLiteral("ort"), StartListColumns::Club},
        {QStringLiteral("club"), StartListColumns::Club},
        {QStringLiteral("klub"), StartListColumns::Club},
        {QStringLiteral("vorgabe"), StartListColumns::Handicap},
        {QStringLiteral("vorgabezeit"), StartListColumns::Handicap},
        {QStringLiteral("handicap"), StartListColumns::Handicap},
    };
    return names;
}

QString comparable(const QString& text)
{
    QString letters;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            letters.append(c.toLower());
    return letters;
}

// The column of every heading the row holds (the first where one repeats), -1 for the others.
HeadingColumns headingColumns(const SheetRow& row)
{
    HeadingColumns columns;
    columns.fill(-1);
    for (int column = 0; column < row.cells.size(); ++column) {
        const auto heading = headingNames().constFind(comparable(row.cells[column].text));
        if (heading != headingNames().cend() && columns[*heading] < 0)
            columns[*heading] = column;
    }
    return columns;
}

// A heading row names the name (one column, or first and last name) and at least one other of start
// number, club and handicap: a single heading word is too often part of a title or of a runner's line.
bool isHeadingRow(const HeadingColumns& columns)
{
    const auto found = [&columns](int heading) { return columns[heading] >= 0; };
    const bool named = found(StartListColumns::Name) || found(FirstName) || found(LastName);
    return named && (found(StartListColumns::StartNumber) || found(StartListColumns::Club) ||
                     found(StartListColumns::Handicap));
}

QString textAt(const SheetRow& row, int column)
{
    return column >= 0 && column < row.cells.size() ? row.cells[column].text.trimmed() : QString();
}

} // namespace

StartListColumns StartListColumns::of(const QList<SheetRow>& rows)
{
    StartListColumns columns;
    for (qsizetype index = 0; index < qMin(rows.size(), RowsSearched); ++index) {
        const HeadingColumns found = headingColumns(rows[index]);
        if (isHeadingRow(found)) {
            columns.takeHeadings(rows[index], found);
            columns.m_headingRow = index;
            break;
        }
    }
    return columns;
}

SheetCell StartListColumns::cell(const SheetRow& row, Field field) const
{
    if (field == Name && m_firstName >= 0)
        return {SheetCell::Kind::Text,
                QStringList{textAt(row, m_firstName), textAt(row, m_lastName)}.join(u' ').trimmed(), 0};
    const int column = m_columns[field];
    return column >= 0 && column < row.cells.size() ? row.cells[column] : SheetCell{};
}

// A name column wins over first and last name; first or last name alone is the name column.
void StartListColumns::takeHeadings(const SheetRow& row, const HeadingColumns& found)
{
    m_headings = QStringList(FieldCount);
    for (int field = 0; field < FieldCount; ++field) {
        m_columns[field] = found[field];
        m_headings[field] = textAt(row, found[field]);
    }
    if (found[Name] >= 0)
        return;
    if (found[FirstName] >= 0 && found[LastName] >= 0) {
        m_firstName = found[FirstName];
        m_lastName = found[LastName];
        m_headings[Name] = QStringLiteral("Name");
        return;
    }
    m_columns[Name] = qMax(found[FirstName], found[LastName]);
    m_headings[Name] = textAt(row, m_columns[Name]);
}
