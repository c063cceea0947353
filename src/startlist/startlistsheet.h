#pragma once

#include "protocol/runnerentry.h"
#include "startlist/sheetcell.h"
#include "startlist/startlist.h"

#include <QList>
#include <QStringList>

// A runner read from an entrant sheet, with the line (or row) of the file that holds him.
struct SheetRunner
{
    int line = 0;
    RunnerEntry entry; // the handicap in its normal form, empty where it can't be read
};

// A row of the sheet the operator should look at: its line, its cells as text, and what is wrong.
struct SheetProblem
{
    int line = 0;
    QString rowText; // the cells joined by " | "
    QString reason;  // in German, e.g. "Vorgabe nicht lesbar"
};

// The rows of an entrant sheet read as a start list: the runners in file order, the headings of the
// protocol columns, and every row with a problem, so the operator can check the list before the race.
class StartListSheet
{
public:
    static constexpr qsizetype MaxRunners = 100000;

    // The file at path as the operator chose it; placeHeading is the protocol's, which a saved protocol
    // file starts with.
    static StartListSheet read(const QString& path, const QString& placeHeading);
    static StartListSheet of(const QList<SheetRow>& rows, const QString& placeHeading = {});

    // Why the file is no start list (a German message); empty when it was read.
    const QString& error() const { return m_error; }
    // Neither a runner nor a heading: nothing to take.
    bool isEmpty() const { return m_runners.isEmpty() && m_headings.isEmpty(); }
    const QList<SheetRunner>& runners() const { return m_runners; }
    StartList list() const;
    // Start number, name, club and handicap as the file's heading row names them; empty without one.
    const QStringList& headings() const { return m_headings; }
    // In file order; a row may have more than one.
    const QList<SheetProblem>& problems() const { return m_problems; }

private:
    void addProblem(const SheetRow& row, const QString& reason);

    QString m_error;
    QList<SheetRunner> m_runners;
    QStringList m_headings;
    QList<SheetProblem> m_problems;
};
