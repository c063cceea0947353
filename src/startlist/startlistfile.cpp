#include "startlistfile.h"

#include "fieldrule.h"
#include "protocol/racetime.h"
#include "spreadsheetlines.h"
#include "storage/protocolfile.h"

#include <algorithm>

namespace {

bool isBlankLine(QStringView line)
{
    return std::all_of(line.begin(), line.end(),
                       [](QChar c) { return c == u' ' || c.category() == QChar::Other_Control; });
}

bool holdsHeaderText(QString field)
{
    static const QStringList headerTexts = {QStringLiteral("Nr."), QStringLiteral("Läufer:"),
                                            QStringLiteral("Name")};
    field.remove(u'"');
    return std::any_of(headerTexts.begin(), headerTexts.end(),
                       [&](const QString& text) { return field.contains(text); });
}

bool isStartNumber(const QString& field)
{
    bool number = false;
    field.trimmed().toLongLong(&number);
    return number;
}

// A field holds a header text, and the line has neither a start number nor a handicap: a runner's
// name or club may hold "Name" or "Nr." too, but his line has numbers where a header line has words.
bool isHeaderLine(QStringView line)
{
    const int count = std::max(4, static_cast<int>(line.count(u'\t')) + 1);
    const QStringList fields = FieldRule::fields(line, count);
    return std::any_of(fields.begin(), fields.end(), holdsHeaderText) && !isStartNumber(fields[0]) &&
           !ReadsAsSeconds(fields[3]);
}

// A saved protocol file's row without its place cell.
QString withoutPlace(const QString& line)
{
    const qsizetype tab = line.indexOf(u'\t');
    return tab < 0 ? line : line.sliced(tab + 1);
}

} // namespace

StartListFile StartListFile::read(QIODevice& device, const QString& placeHeading)
{
    StartListFile file;
    const auto read = ReadTextLines(device, MaxLines);
    if (!read) {
        file.outcome = Outcome::TooManyLines;
        return file;
    }
    QStringList lines = SpreadsheetLines::unquoted(*read);
    lines.removeIf([](const QString& line) { return isBlankLine(line); });
    if (lines.isEmpty()) {
        file.outcome = Outcome::NoFirstLine;
        return file;
    }
    const QString first = lines.takeFirst();
    const bool protocolFile = FieldRule::fields(first, 1).front() == placeHeading;
    const bool headerLine = protocolFile || isHeaderLine(first);
    if (protocolFile)
        file.headings = FieldRule::cells(first, 5).mid(1);
    else if (headerLine)
        file.headings = FieldRule::fields(first, 4);
    if (!headerLine)
        lines.prepend(first);
    if (protocolFile)
        std::transform(lines.begin(), lines.end(), lines.begin(), withoutPlace);
    file.list = StartList(std::move(lines), protocolFile);
    return file;
}
