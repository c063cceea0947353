/*
 * Guesses the separator from up to SampleLines non-blank lines. A TAB in any of them decides at
 * once. Otherwise consistentRecords splits the sample by ";" and by "," and compares the two
 * counts.
 */
#include "separatorguess.h"

#include "delimitedrecords.h"

#include <QHash>
#include <algorithm>

QChar SeparatorGuess::of(const QStringList& lines)
{
    const QStringList first = sample(lines);
    if (std::any_of(first.begin(), first.end(), [](const QString& line) { return line.contains(u'\t'); }))
        return u'\t';
    const qsizetype semicolon = consistentRecords(first, u';');
    const qsizetype comma = consistentRecords(first, u',');
    if (semicolon == 0 && comma == 0)
        return QChar();
    // For example, "a;b;c", "d;e;f" and "g,h" give 2 for ";" and 1 for ",", so ";" wins.
    return semicolon >= comma ? QChar(u';') : QChar(u',');
}

QStringList SeparatorGuess::sample(const QStringList& lines)
{
    QStringList sample;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            sample.append(line);
        if (sample.size() == SampleLines)
            break;
    }
    return sample;
}

// How many records share the most common number of cells above one.
qsizetype SeparatorGuess::consistentRecords(const QStringList& sample, QChar separator)
{
    QHash<qsizetype, qsizetype> recordsByCells;
    DelimitedRecords::forEach(sample, separator, [&](qsizetype, const QStringList& cells) {
        // Records of one cell are left out, so text without any separator counts 0.
        if (cells.size() > 1)
            ++recordsByCells[cells.size()];
        return true;
    });
    qsizetype most = 0;
    for (const qsizetype records : std::as_const(recordsByCells))
        most = std::max(most, records);
    return most;
}
