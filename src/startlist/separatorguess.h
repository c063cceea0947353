#pragma once

#include <QStringList>

// The cell separator of a text sheet, found from its first lines that are not blank: the TAB when one of
// them holds one; else ";" or ",", the one that cuts most of them into the same number of cells (more than
// one), ";" on a tie as German spreadsheets write it; else none (QChar()), one cell per line.
class SeparatorGuess
{
public:
    static constexpr qsizetype SampleLines = 10;

    static QChar of(const QStringList& lines);

private:
    static QStringList sample(const QStringList& lines);
    static qsizetype consistentRecords(const QStringList& sample, QChar separator);
};
