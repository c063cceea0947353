#include "startlistsheet.h"

#include "startlist/handicapcell.h"
#include "startlist/sheetfile.h"
#include "startlist/startlistcolumns.h"

#include <QHash>
#include <cmath>

namespace {

// Enough of a row to find it in the file; a row of huge cells is not copied for every problem it has.
constexpr qsizetype RowTextShown = 300;

QString rowText(const SheetRow& row)
{
    QString text;
    for (qsizetype column = 0; column < row.cells.size(); ++column) {
        if (column > 0)
            text += QStringLiteral(" | ");
        text += QStringView(row.cells[column].text).trimmed().left(RowTextShown + 1);
        if (text.size() > RowTextShown)
            return text.left(RowTextShown) + u'…';
    }
    return text;
}

// A whole number cell as its digits; any other cell as its text.
QString cellText(const SheetCell& cell)
{
    if (cell.kind == SheetCell::Kind::Number && std::isfinite(cell.value) &&
        cell.value == std::trunc(cell.value) && std::abs(cell.value) < 1e15)
        return QString::number(static_cast<qint64>(cell.value));
    return cell.text.trimmed();
}

bool isStartNumber(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// Every row below the heading row is a runner, whatever is wrong with it, so the check can show him and
// the operator decides: a handicap that is missing or can't be read leaves his handicap empty; a missing
// name leaves it empty; a start number that is not a number, or is missing, stays as the file has it; a
// start number used twice keeps both runners (the problem is told on the later row, naming both lines).
// Rows beyond MaxRunners are not read: the first of them is told as a problem.
StartListSheet StartListSheet::of(const QList<SheetRow>& rows, const QString& placeHeading)
{
    const StartListColumns columns = StartListColumns::of(rows, placeHeading);
    StartListSheet sheet;
    sheet.m_headings = columns.headings();
    QHash<QString, int> firstLineOfNumber;
    for (qsizetype index = columns.headingRow() + 1; index < rows.size(); ++index) {
        const SheetRow& row = rows[index];
        if (sheet.m_runners.size() == MaxRunners) {
            sheet.addProblem(row,
                             QStringLiteral("mehr als %L1 Läufer: ab hier nicht gelesen").arg(MaxRunners));
            break;
        }
        const QString number = cellText(columns.cell(row, StartListColumns::StartNumber));
        const QString name = cellText(columns.cell(row, StartListColumns::Name));
        const HandicapCell handicap = HandicapCell::read(columns.cell(row, StartListColumns::Handicap));
        if (number.isEmpty())
            sheet.addProblem(row, QStringLiteral("Startnummer fehlt"));
        else if (!isStartNumber(number))
            sheet.addProblem(row, QStringLiteral("Startnummer „%1“ ist keine Zahl").arg(number));
        else if (const auto first = firstLineOfNumber.constFind(number); first != firstLineOfNumber.cend())
            sheet.addProblem(row, QStringLiteral("Startnummer %1 doppelt (Zeilen %2 und %3)")
                                      .arg(number)
                                      .arg(*first)
                                      .arg(row.line));
        else
            firstLineOfNumber.insert(number, row.line);
        if (name.isEmpty())
            sheet.addProblem(row, QStringLiteral("Name fehlt"));
        if (!handicap.isValid())
            sheet.addProblem(row, handicap.problemText());
        const QString club = cellText(columns.cell(row, StartListColumns::Club));
        sheet.m_runners.append({row.line, {number, name, club, handicap.text()}});
    }
    return sheet;
}

void StartListSheet::addProblem(const SheetRow& row, const QString& reason)
{
    m_problems.append({row.line, rowText(row), reason});
}

StartListSheet StartListSheet::read(const QString& path, const QString& placeHeading)
{
    const SheetReading reading = SheetFile::read(path);
    if (reading.failed()) {
        StartListSheet sheet;
        sheet.m_error = reading.error;
        return sheet;
    }
    return of(reading.rows, placeHeading);
}

StartList StartListSheet::list() const
{
    QList<RunnerEntry> entries;
    entries.reserve(m_runners.size());
    for (const SheetRunner& runner : m_runners)
        entries.append(runner.entry);
    return StartList(std::move(entries));
}
