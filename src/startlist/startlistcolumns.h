#pragma once

#include "startlist/sheetcell.h"

#include <QList>
#include <QStringList>
#include <array>

// Where start number, name, club and handicap stand in an entrant sheet: found by a heading row among its
// first ten rows, or the first four columns in that order when it has none. A saved protocol file (its
// first cell the place heading) holds them in the four columns after the place; a first row that holds
// "Nr.", "Läufer:" or "Name" and has neither a start number nor a handicap is a heading row for the first
// four columns too, as is a heading row whose names all stand in those places.
class StartListColumns
{
public:
    enum Field
    {
        StartNumber,
        Name,
        Club,
        Handicap,
        FieldCount
    };
    static constexpr qsizetype RowsSearched = 10;

    static StartListColumns of(const QList<SheetRow>& rows, const QString& placeHeading = {});

    // The index in rows of the heading row, or -1; the rows up to it hold no runners.
    qsizetype headingRow() const { return m_headingRow; }
    // The column of a field, -1 where the sheet has none; a name from first and last name has none.
    int column(Field field) const { return m_columns[field]; }
    // Start number, name, club and handicap as the heading row names them ("Name" for a name put
    // together from first and last name, empty for a field it lacks); empty without a heading row.
    QStringList headings() const { return m_headings; }
    // The field's cell in row, an empty text cell where the row or the sheet has none; a name put
    // together from first and last name is a text cell "Vorname Nachname".
    SheetCell cell(const SheetRow& row, Field field) const;

private:
    // The column of each field, then of first and last name, as a heading row names them.
    using HeadingColumns = std::array<int, FieldCount + 2>;
    bool findNamedHeadings(const QList<SheetRow>& rows);
    void takeHeadings(const SheetRow& row, const HeadingColumns& found);
    void takePositions(const SheetRow& row, int firstColumn);

    qsizetype m_headingRow = -1;
    int m_columns[FieldCount] = {0, 1, 2, 3};
    int m_firstName = -1;
    int m_lastName = -1;
    QStringList m_headings;
};
