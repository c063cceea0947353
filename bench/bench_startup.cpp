// Start-up to the shown main window with a backup of 0, 10,000 and 100,000 rows, and after a crash
// with the last program run's changes to replay from the tape: the median of a few starts each, and
// the ratio to the empty start.
#include "app/tformmain.h"
#include "percentiles.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "scripteddialogs.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTextStream>
#include <vector>

namespace {

constexpr int Starts = 5;

QByteArray backupOf(int rows)
{
    QByteArray bytes = "Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n";
    for (int row = 0; row < rows; ++row)
        bytes += QByteArray::number(row + 1) + ".\t" + QByteArray::number(row + 1) + "\tL\xE4ufer " +
                 QByteArray::number(row) + "\tOrt\t45,00\t44,00\t-\t-\t1,00\t\r\n";
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Milliseconds from creating the window to its first show.
double startOnce(int rows, bool afterCrash)
{
    const TemporaryProgram program;
    const QString backup =
        QDir(program.files().programDir).filePath(QStringLiteral("Quendrel-Sicherungsdatei.txt"));
    writeFile(backup, backupOf(rows));
    if (afterCrash) {
        // The last program run read the backup and stopped no run since: the tape holds its start.
        SteadyTickSource ticks;
        FakeLinePorts ports;
        ScriptedDialogs dialogs;
        TFormMain crashed({ticks, program.files(), ports, &dialogs});
    }
    SteadyTickSource ticks;
    FakeLinePorts ports;
    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    TFormMain form({ticks, program.files(), ports, &dialogs});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("the window was not shown");
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(int rows, bool afterCrash)
{
    std::vector<double> times;
    for (int start = 0; start < Starts; ++start)
        times.push_back(startOnce(rows, afterCrash));
    return Percentiles::of(times).p50;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);
    // The first window of a process pays for loading fonts and styles; it is not counted.
    startOnce(0, false);
    const double empty = median(0, false);
    out << "start-up to the shown window, median of " << Starts << " starts\n";
    for (const bool afterCrash : {false, true}) {
        for (const int rows : {0, 10000, 100000}) {
            const double time = median(rows, afterCrash);
            out << QStringLiteral("  %1 rows%2: %3 ms (%4 x empty)\n")
                       .arg(rows, 6)
                       .arg(afterCrash ? QStringLiteral(", last run broken off") : QString())
                       .arg(time, 0, 'f', 1)
                       .arg(time / empty, 0, 'f', 2);
            out.flush();
        }
    }
    return 0;
}
