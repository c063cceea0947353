/*
 * Names the save-as kinds from the system's MIME database and maps between kind indices 1 to 4,
 * their extensions and file names. kindIndexForName tries the name's suffix first and falls back
 * to kindIndexOf for the chosen index.
 */
#include "filekinds.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

void nameFromDatabase(const QMimeDatabase& database, const QString& mimeName, QString& name)
{
    const QMimeType type = database.mimeTypeForName(mimeName);
    // An unknown type keeps the built-in name the field was initialised with.
    if (type.isValid())
        name = type.comment();
}

// The order matches kind index minus one: 1 csv, 2 docx, 3 html, 4 txt.
const QStringList Extensions = {QStringLiteral("csv"), QStringLiteral("docx"), QStringLiteral("html"),
                                QStringLiteral("txt")};

} // namespace

FileKinds FileKinds::fromMimeDatabase()
{
    const QMimeDatabase database;
    FileKinds kinds;
    nameFromDatabase(database, QStringLiteral("text/html"), kinds.web);
    nameFromDatabase(database, QStringLiteral("text/plain"), kinds.text);
    nameFromDatabase(
        database, QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
        kinds.word);
    nameFromDatabase(database, QStringLiteral("text/csv"), kinds.excel);
    return kinds;
}

QStringList FileKinds::saveFilters() const
{
    const QStringList names = {excel, word, web, text};
    QStringList filters;
    for (int kind = 1; kind <= 4; ++kind)
        filters.append(names[kind - 1] + QStringLiteral(" (*.%1)").arg(extension(kind)));
    return filters;
}

QString FileKinds::openFilter() const
{
    return text + QStringLiteral(" (*.txt)");
}

QString FileKinds::extension(int kindIndex)
{
    // An index outside 1 to 4 falls back to the first entry, so 0 or 5 give "csv".
    return Extensions.value(kindIndex - 1, Extensions.front());
}

int FileKinds::kindIndexOf(int storedIndex)
{
    return storedIndex >= 1 && storedIndex <= 3 ? storedIndex : 4;
}

int FileKinds::kindIndexForName(const QString& path, int chosenIndex)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // "htm" is not in the list, so it is mapped to the web page kind here. The suffix was
    // lower-cased, so "X.HTM" gives 3 as well.
    if (suffix == u"htm")
        return 3;
    const auto known = Extensions.indexOf(suffix);
    // For example, "a.docx" gives 1 + 1 = 2 whatever was chosen, while "a.pdf" with a chosen 7
    // gives 4.
    return known >= 0 ? static_cast<int>(known) + 1 : kindIndexOf(chosenIndex);
}

QString DefaultExportName(const QDate& today)
{
    return today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-Velmor-de");
}
