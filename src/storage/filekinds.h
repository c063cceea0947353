#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The four kinds of the save-as dialog, in list order (kind index 1 to 4), named by the system's
// file type database where it knows them.
struct FileKinds
{
    QString excel = QStringLiteral("MS Excel");
    QString word = QStringLiteral("MS Word");
    QString web = QStringLiteral("Webseite");
    QString text = QStringLiteral("Textdatei");

    static FileKinds fromMimeDatabase();

    // Filters of the save-as dialog, one per kind index.
    QStringList saveFilters() const;
    QString openFilter() const;
    static QString extension(int kindIndex);
    // The kind a stored index stands for: 1 to 3 the exports, anything else the protocol text (4).
    static int kindIndexOf(int storedIndex);
    // The kind a file of that name is written as: the kind whose extension the name ends in (".htm"
    // too), else the chosen one; so "x.txt" is a protocol text whichever kind the list showed.
    static int kindIndexForName(const QString& path, int chosenIndex);
};

// "yyyy-mm-dd-Velmor-de", without extension.
QString DefaultExportName(const QDate& today = QDate::currentDate());
