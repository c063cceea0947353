#include "startlistfile.h"

#include "fieldrule.h"
#include "storage/protocolfile.h"

#include <algorithm>

namespace {

bool isBlankLine(QStringView line)
{
    return std::all_of(line.begin(), line.end(),
                       [](QChar c) { return c == u' ' || c.category() == QChar::Other_Control; });
}

bool isHeaderLine(QStringView line)
{
    static const QStringList headings = {QStringLiteral("Nr."), QStringLiteral("Läufer:"),
                                         QStringLiteral("Name")};
    const QStringList fields = FieldRule::fields(line, static_cast<int>(line.count(u'\t')) + 1);
    return std::any_of(fields.begin(), fields.end(),
                       [](const QString& field) { return headings.contains(field.trimmed()); });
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
    const auto lines = ReadTextLines(device, MaxLines);
    if (!lines) {
        file.outcome = Outcome::TooManyLines;
        return file;
    }
    if (lines->isEmpty() || isBlankLine(lines->front())) {
        file.outcome = Outcome::NoFirstLine;
        return file;
    }
    const QString& first = lines->front();
    const bool protocolFile = FieldRule::fields(first, 1).front() == placeHeading;
    const bool headerLine = protocolFile || isHeaderLine(first);
    if (protocolFile)
        file.headings = FieldRule::cells(first, 5).mid(1);
    else if (headerLine)
        file.headings = FieldRule::fields(first, 4);

    QStringList entries;
    entries.reserve(lines->size());
    if (!headerLine)
        entries.append(first);
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const QString& line = lines->at(i);
        if (!isBlankLine(line))
            entries.append(protocolFile ? withoutPlace(line) : line);
    }
    file.list = StartList(std::move(entries), protocolFile);
    return file;
}
