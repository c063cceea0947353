// Time from the import command to the first runner of a 10,000-runner start list shown in the entry
// fields, and of one step to the next runner, on the real main window.
#include "formdriver.h"
#include "percentiles.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTextStream>
#include <QToolButton>

namespace {

// The same count is checked against the label after each import.
constexpr int Runners = 10000;

void writeStartList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("Nr.\tName\tVerein\tVorgabe\r\n");
    // The handicap is 30 + runner % 60, so 30..89: runner 1 gets "31,5". The decimal comma matches
    // the German locale set in main.
    for (int runner = 1; runner <= Runners; ++runner)
        file.write(QStringLiteral("%1\tL\xE4ufer Nummer %1\tSkiclub Oberg\xF6ll\t%2,5\r\n")
                       .arg(runner)
                       .arg(30 + runner % 60)
                       .toLatin1());
}

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TemporaryProgram program;
    // The list lies in the temporary program's own directory.
    const QString path = program.files().programDir + QStringLiteral("/startliste.txt");
    writeStartList(path);
    FormDriver driver;
    driver.start(program.files());
    // The buttons and the label are found by object name; bDB is the one whose click imports the
    // list, sb1p is clicked for each step.
    auto* bDB = driver.child<QToolButton>(QStringLiteral("bDB"));
    auto* sb1p = driver.child<QToolButton>(QStringLiteral("sb1p"));
    auto* label = driver.child<QLabel>(QStringLiteral("LabelBase"));

    std::vector<double> imports;
    std::vector<double> steps;
    for (int round = 0; round < 20; ++round) {
        // The queued answer makes the file dialog return the list's path with no one at the
        // keyboard.
        driver.dialogs.openAnswers = {path};
        QElapsedTimer timer;
        timer.start();
        bDB->click();
        // The event turn is inside the timing, so work the import defers to the event loop is
        // counted too.
        QApplication::processEvents();
        imports.push_back(milliseconds(timer));
        // Anything but "1 von 10000" means the list was not read, and the run stops rather than
        // report a time.
        if (label->text() != QStringLiteral("1 von %1").arg(Runners))
            qFatal("the list was not read: %s", qPrintable(label->text()));
        // Twenty rounds of 50 steps give 1,000 step times against 20 import times.
        for (int step = 0; step < 50; ++step) {
            timer.restart();
            // No event turn follows the click, so only what the click does directly is timed.
            sb1p->click();
            steps.push_back(milliseconds(timer));
        }
    }
    const Percentiles importTimes = Percentiles::of(imports);
    const Percentiles stepTimes = Percentiles::of(steps);
    QTextStream out(stdout);
    out << QStringLiteral("start list of %1 runners   median (ms)   p99 (ms)   max (ms)\n").arg(Runners);
    // Negative widths left-align the figures under the heading.
    out << QStringLiteral("import to first runner    %1 %2 %3\n")
               .arg(importTimes.p50, -13, 'f', 2)
               .arg(importTimes.p99, -10, 'f', 2)
               .arg(importTimes.max, 0, 'f', 2);
    out << QStringLiteral("one step                  %1 %2 %3\n")
               .arg(stepTimes.p50, -13, 'f', 3)
               .arg(stepTimes.p99, -10, 'f', 3)
               .arg(stepTimes.max, 0, 'f', 3);
    // The queued yes answers the question that closing may ask.
    driver.dialogs.yesNoAnswers = {true};
    driver.form->close();
    return 0;
}
