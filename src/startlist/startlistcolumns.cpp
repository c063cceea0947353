#include "startlistcolumns.h"

#include "startlist/handicapcell.h"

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

// The headings stand where a header line of TAB text has its fields: the row is such a header line, its
// four columns renaming the protocol's, whatever the others are called ("Nr.", "Name", "Ort", "Zeit").
bool inTheirPlaces(const HeadingColumns& columns)
{
    for (int field = 0; field < StartListColumns::FieldCount; ++field) {
        if (columns[field] >= 0 && columns[field] != field)
            return false;
    }
    return columns[FirstName] < 0 && columns[LastName] < 0;
}

QString textAt(const SheetRow& row, int column)
{
    return column >= 0 && column < row.cells.size() ? row.cells[column].text.trimmed() : QString();
}

bool isStartNumber(const QString& text)
{
    bool number = false;
    text.trimmed().toLongLong(&number);
    return number;
}

// The header line of a start list in TAB text: a cell holds a header text, and the line has neither a
// start number nor a handicap (a runner's name or club may hold "Name" or "Nr." too, but his line has
// numbers where a header line has words).
bool isHeaderLine(const SheetRow& row)
{
    static const QStringList headerTexts = {QStringLiteral("Nr."), QStringLiteral("Läufer:"),
                                            QStringLiteral("Name")};
    const bool holdsHeaderText = std::any_of(row.cells.begin(), row.cells.end(), [](const SheetCell& cell) {
        return std::any_of(headerTexts.begin(), headerTexts.end(),
                           [&](const QString& text) { return cell.text.contains(text); });
    });
    const SheetCell handicap = row.cells.value(StartListColumns::Handicap);
    return holdsHeaderText && !isStartNumber(textAt(row, 0)) && !HandicapCell::read(handicap).isValid();
}

} // namespace

StartListColumns StartListColumns::of(const QList<SheetRow>& rows, const QString& placeHeading)
{
    StartListColumns columns;
    if (rows.isEmpty())
        return columns;
    if (!placeHeading.isEmpty() && textAt(rows.front(), 0) == placeHeading)
        columns.takePositions(rows.front(), 1);
    else if (!columns.findNamedHeadings(rows) && isHeaderLine(rows.front()))
        columns.takePositions(rows.front(), 0);
    return columns;
}

bool StartListColumns::findNamedHeadings(const QList<SheetRow>& rows)
{
    for (qsizetype index = 0; index < qMin(rows.size(), RowsSearched); ++index) {
        const HeadingColumns found = headingColumns(rows[index]);
        if (!isHeadingRow(found))
            continue;
        if (inTheirPlaces(found))
            takePositions(rows[index], 0);
        else
            takeHeadings(rows[index], found);
        m_headingRow = index;
        return true;
    }
    return false;
}

SheetCell StartListColumns::cell(const SheetRow& row, Field field) const
{
    if (field == Name && m_firstName >= 0)
        return {SheetCell::Kind::Text,
                QStringList{textAt(row, m_firstName), textAt(row, m_lastName)}.join(u' ').trimmed(), 0};
    const int column = m_columns[field];
    return column >= 0 && column < row.cells.size() ? row.cells[column] : SheetCell{};
}

// First and last name are joined; "Name" beside "Vorname" is the last name. A name column wins over a
// last name column; first or last name alone is the name column.
void StartListColumns::takeHeadings(const SheetRow& row, const HeadingColumns& found)
{
    m_headings = QStringList(FieldCount);
    for (int field = 0; field < FieldCount; ++field) {
        m_columns[field] = found[field];
        m_headings[field] = textAt(row, found[field]);
    }
    const bool nameIsLastName = found[Name] >= 0 && found[LastName] < 0;
    const int lastName = nameIsLastName ? found[Name] : found[LastName];
    if (found[FirstName] >= 0 && lastName >= 0 && (nameIsLastName || found[Name] < 0)) {
        m_firstName = found[FirstName];
        m_lastName = lastName;
        m_columns[Name] = -1;
        m_headings[Name] = nameIsLastName ? m_headings[Name] : QStringLiteral("Name");
    } else if (found[Name] < 0) {
        m_columns[Name] = qMax(found[FirstName], found[LastName]);
        m_headings[Name] = textAt(row, m_columns[Name]);
    }
}

// The four fields in the columns from firstColumn on, named by the row's cells there.
void StartListColumns::takePositions(const SheetRow& row, int firstColumn)
{
    m_headingRow = 0;
    m_headings = QStringList(FieldCount);
    for (int field = 0; field < FieldCount; ++field) {
        m_columns[field] = firstColumn + field;
        m_headings[field] = textAt(row, firstColumn + field);
    }
}
