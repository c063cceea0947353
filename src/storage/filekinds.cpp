#include "filekinds.h"

#include <QMimeDatabase>

namespace {

void nameFromDatabase(const QMimeDatabase& database, const QString& mimeName, QString& name)
{
    const QMimeType type = database.mimeTypeForName(mimeName);
    if (type.isValid())
        name = type.comment();
}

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
    return Extensions.value(kindIndex - 1, Extensions.front());
}

QString DefaultExportName(const QDate& today)
{
    return today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-Velmor-de");
}
