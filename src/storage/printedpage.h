#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the results page shows, read back from its markup as a browser shows it: runs of white space
// become one blank, character references become their characters, markup shows nothing.
struct PrintedPage
{
    QString title;           // the heading above the table
    QString caption;         // the small heading right above it
    QList<QStringList> rows; // the table, its header row first
    QString footer;          // the line below the table

    static PrintedPage read(const QString& html);
    // A text without markup as the page shows it: each run of white space one blank, none at the ends.
    static QString collapsedSpaces(const QString& text);
};
