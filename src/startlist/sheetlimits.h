#pragma once

#include <QString>
#include <QtGlobal>

// How much of an entrant sheet is read, and the German messages for what goes beyond it. The limits keep
// a damaged or hostile file from taking the memory of the PC at the finish.
struct SheetLimits
{
    // 100,000 runners and a few rows of titles and headings above them.
    static constexpr qsizetype MaxRows = 100'010;
    static constexpr qsizetype MaxCellsPerRow = 1'000;
    static constexpr qsizetype MaxCellChars = 64 * 1024;
    // A text file, or one member of a workbook once unpacked.
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

    static QString notAStartList() { return QStringLiteral("Die Datei ist keine Startliste."); }
    static QString cannotOpen() { return QStringLiteral("Die Datei lässt sich nicht öffnen."); }
    static QString tooLarge() { return QStringLiteral("Die Tabelle ist zu groß (mehr als 64 MB entpackt)."); }
    static QString tooManyRows()
    {
        return QStringLiteral("Die Tabelle hat zu viele Zeilen (mehr als 100.000 Läufer).");
    }
    static QString cellTooLarge(qint64 line)
    {
        return QStringLiteral("Eine Zelle ist größer als 64 KiB (Zeile %1).").arg(line);
    }
    static QString rowTooWide(qint64 line)
    {
        return QStringLiteral("Eine Zeile hat mehr als 1.000 Zellen (Zeile %1).").arg(line);
    }
    static QString damaged()
    {
        return QStringLiteral("Die Tabelle ist beschädigt und lässt sich nicht lesen.");
    }
};
