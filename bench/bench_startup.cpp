// The whole start of the program to its shown main window with a backup of 0, 10,000 and 100,000 rows,
// once more with 100,000 rows as the program itself saves them (ranked), and after a crash with the last
// program run's changes to replay from the tape: each start is a fresh process (this program again, as a
// child), timed from its spawn to its exit once the window is shown; the median of a few starts each, the
// median ratio to an empty start run just before each, and the child's resident memory.
#include "app/qttranslations.h"
#include "app/tformmain.h"
#include "percentiles.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "protocol/raceprotocol.h"
#include "scripteddialogs.h"
#include "storage/protocolfile.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStyleFactory>
#include <QTest>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Starts = 5;
const QString ChildFlag = QStringLiteral("--child");

QByteArray backupOf(int rows)
{
    QByteArray bytes = "Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n";
    for (int row = 0; row < rows; ++row)
        bytes += QByteArray::number(row + 1) + ".\t" + QByteArray::number(row + 1) + "\tL\xE4ufer " +
                 QByteArray::number(row) + "\tOrt\t45,00\t44,00\t-\t-\t1,00\t\r\n";
    return bytes;
}

// What a backup holds. The plain one gives every row the same difference, so that ranking it sorts and
// numbers every row anew; the program's own backup is ranked already.
enum class Backup
{
    Plain,
    AsSaved,
};

// Two runs each, as the program counts by default, with their total and its difference to the handicap
// as a second run records them; ranked and written by the program's own code.
QByteArray savedBackupOf(int rows)
{
    RaceProtocol protocol;
    protocol.setRunCount(2);
    const QString handicap = FormatSeconds(90000);
    QList<ProtocolTable::Row> runners;
    runners.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // Runs of 40 to 50 s, in no order.
        const RaceTime first = 40000 + (row * 7919) % 1000 * 10;
        const RaceTime second = 40000 + (row * 104729) % 1000 * 10;
        runners.append({QStringLiteral("1."), QString::number(row + 1),
                        QStringLiteral("L\u00e4ufer %1").arg(row), QStringLiteral("Ort"), handicap,
                        FormatRaceTime(first), FormatRaceTime(second), FormatRaceTime(first + second),
                        FormatSeconds(std::abs(first + second - ParseSeconds(handicap)))});
    }
    protocol.table().setRows(runners);
    protocol.RankProtocol();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteProtocolText(protocol.table(), buffer);
    return buffer.data();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The folders of a TemporaryProgram, rebuilt in the child from its root.
ProgramFiles filesIn(const QDir& root)
{
    return {root.filePath(QStringLiteral("program")),   QStringLiteral("quendrel"),
            root.filePath(QStringLiteral("data")),      root.filePath(QStringLiteral("config/quendrel.ini")),
            root.filePath(QStringLiteral("documents")), root.filePath(QStringLiteral("tmp"))};
}

// "VmRSS:   1234 kB" as 1234.
QByteArray statusField(const QByteArray& status, const QByteArray& name)
{
    const qsizetype at = status.indexOf(QByteArray(name + ':'));
    if (at < 0)
        return "0";
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + name.size() + 1, end - at - name.size() - 1).replace("kB", "").trimmed();
}

// The child: the program's own start (as main.cpp does it) up to the shown window; prints its resident
// memory and leaves at once, as a crash would (no end of the program on the tape).
int runChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installQtTranslations();
    const QStringList arguments = QApplication::arguments();
    const SteadyTickSource ticks;
    FakeLinePorts ports;
    ScriptedDialogs dialogs;
    TFormMain form({ticks, filesIn(QDir(arguments.value(2))), ports, &dialogs});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("the window was not shown");
    QApplication::processEvents(); // the first paint
    QFile statusFile(QStringLiteral("/proc/self/status"));
    const QByteArray status = statusFile.open(QIODevice::ReadOnly) ? statusFile.readAll() : QByteArray();
    // Processor time as well: on a busy machine it varies less than the time to the window.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long cpuMilliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    std::printf("%s %s %ld\n", statusField(status, "VmRSS").constData(),
                statusField(status, "VmHWM").constData(), cpuMilliseconds);
    std::fflush(stdout);
    std::_Exit(0);
}

struct Start
{
    double milliseconds = 0;
    QList<QByteArray> memory; // VmRSS and VmHWM in kB, processor time in ms
};

Start runChildIn(const QString& root)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {ChildFlag, root});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("the child start failed");
    const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return {milliseconds, child.readAllStandardOutput().trimmed().split(' ')};
}

Start startOnce(int rows, bool afterCrash, Backup backup = Backup::Plain)
{
    const TemporaryProgram program;
    writeFile(QDir(program.files().programDir).filePath(QStringLiteral("Quendrel-Sicherungsdatei.txt")),
              backup == Backup::AsSaved ? savedBackupOf(rows) : backupOf(rows));
    const QString root = program.path(QString());
    // The last program run read the backup and stopped no run since: the tape holds its start.
    if (afterCrash)
        runChildIn(root);
    return runChildIn(root);
}

struct Medians
{
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    // Each start against an empty one just before it, so that a machine that speeds up or slows
    // down during the run changes both alike.
    double ratio = 0;
    double cpuRatio = 0;
    QList<QByteArray> memory; // of the last start
};

double cpuOf(const Start& start)
{
    return start.memory.value(2).toDouble();
}

Medians median(int rows, bool afterCrash, Backup backup)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    Start last;
    for (int start = 0; start < Starts; ++start) {
        const Start empty = startOnce(0, false);
        last = startOnce(rows, afterCrash, backup);
        times.push_back(last.milliseconds);
        cpuTimes.push_back(cpuOf(last));
        ratios.push_back(last.milliseconds / empty.milliseconds);
        cpuRatios.push_back(cpuOf(empty) > 0 ? cpuOf(last) / cpuOf(empty) : 0);
    }
    return {Percentiles::of(times).p50, Percentiles::of(cpuTimes).p50, Percentiles::of(ratios).p50,
            Percentiles::of(cpuRatios).p50, last.memory};
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == ChildFlag)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The first start pays for loading the program and Qt from the disk; it is not counted.
    startOnce(0, false);
    out << "start of a fresh process to the shown window, median of " << Starts
        << " starts, each against an empty start just before it\n";
    struct Case
    {
        int rows;
        bool afterCrash;
        Backup backup;
    };
    for (const Case& test : {Case{0, false, Backup::Plain}, Case{10000, false, Backup::Plain},
                             Case{100000, false, Backup::Plain}, Case{100000, false, Backup::AsSaved},
                             Case{0, true, Backup::Plain}, Case{10000, true, Backup::Plain},
                             Case{100000, true, Backup::Plain}}) {
        const Medians start = median(test.rows, test.afterCrash, test.backup);
        out << QStringLiteral("  %1 rows%2: %3 ms (%4 x empty), processor %5 ms (%6 x empty), "
                              "resident %7 MB, peak %8 MB\n")
                   .arg(test.rows, 6)
                   .arg(test.afterCrash                  ? QStringLiteral(", last run broken off")
                        : test.backup == Backup::AsSaved ? QStringLiteral(" as the program saves them")
                                                         : QString())
                   .arg(start.milliseconds, 0, 'f', 1)
                   .arg(start.ratio, 0, 'f', 2)
                   .arg(start.cpuMilliseconds, 0, 'f', 0)
                   .arg(start.cpuRatio, 0, 'f', 2)
                   .arg(start.memory.value(0).toDouble() / 1024, 0, 'f', 1)
                   .arg(start.memory.value(1).toDouble() / 1024, 0, 'f', 1);
        out.flush();
    }
    return 0;
}
