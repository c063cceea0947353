// STOPP on a 10,000-row protocol with audience window 1 shown, a second run that moves its row up: from
// the F9 key until the grid and window 1 have painted the change (p50, p99, max over 200 runs), split into
// the ranking, the rest of the key's work (backup, tape, grid and audience windows following the change)
// and the wait for both paints, each as wall and as CPU time of the window's thread. Runs offscreen.
#include "display/audiencedisplays.h"
#include "display/tformmonitor1.h"
#include "formdriver.h"
#include "percentiles.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTableView>
#include <QTextStream>
#include <ctime>
#include <vector>

namespace {

constexpr int ProtocolRows = 10000;

QByteArray hundredths(int value)
{
    return QByteArray::number(value / 100) + "," + QByteArray::number(value % 100 + 100).mid(1);
}

// A two-run race half way: the first half of the runners has both runs, differences spread over 0,00 to
// 9,99; the second half has its first run only and waits for its second.
QByteArray backupOf(int rows)
{
    QByteArray bytes = "Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n";
    for (int row = 0; row < rows; ++row) {
        const QByteArray number = QByteArray::number(row + 1);
        const int difference = row * 7 % 1000;
        const bool bothRuns = row < rows / 2;
        bytes += number + ".\t" + number + "\tL\xE4ufer " + number + "\tOrt\t50,00\t20,00\t" +
                 (bothRuns ? hundredths(3000 + difference) + "\t" + hundredths(5000 + difference) + "\t" +
                                 hundredths(difference)
                           : QByteArray("-\t-\t-")) +
                 "\t\r\n";
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Notes, for the application, when the grid's viewport and when window 1 (or any of its boxes) first paint.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget* grid, QWidget* window)
        : m_grid(grid)
        , m_window(window)
    {
    }
    void arm() { gridPainted = windowPainted = false; }
    bool bothPainted() const { return gridPainted && windowPainted; }

    bool gridPainted = false;
    bool windowPainted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == m_grid)
            gridPainted = true;
        else if (widget->window() == m_window)
            windowPainted = true;
        return false;
    }

private:
    QWidget* m_grid;
    QWidget* m_window;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall and CPU time of one stretch of a STOPP, over all runs.
struct Phase
{
    QString name;
    std::vector<double> wall;
    std::vector<double> cpu;
};

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs every pending event, paints included, until nothing more is posted.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

// Apart, so that a profile can take these two alone: valgrind --tool=callgrind
// --toggle-collect='*pressStop*' --toggle-collect='*waitForPaints*' bench_stopp 10
[[gnu::noinline]] void pressStop(FormDriver& driver)
{
    driver.key(Qt::Key_F9);
}

[[gnu::noinline]] void waitForPaints(const PaintWatch& paints, const QElapsedTimer& sinceKey)
{
    while (!paints.bothPainted() && sinceKey.elapsed() < 60000) // a guard only; a profiler is slow
        QApplication::processEvents();
    if (!paints.bothPainted())
        qFatal("grid painted %d, window 1 painted %d", paints.gridPainted, paints.windowPainted);
}

void print(QTextStream& out, const QString& what, const std::vector<double>& values)
{
    const Percentiles p = Percentiles::of(values);
    out << QStringLiteral("%1 p50 %2 ms, p99 %3 ms, max %4 ms\n")
               .arg(what, -46)
               .arg(p.p50, 6, 'f', 2)
               .arg(p.p99, 6, 'f', 2)
               .arg(p.max, 6, 'f', 2);
}

void print(QTextStream& out, const Phase& phase)
{
    print(out, phase.name + QStringLiteral(", wall"), phase.wall);
    print(out, phase.name + QStringLiteral(", CPU"), phase.cpu);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);
    // Fewer runs for a profile: bench_stopp [runs]
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;

    TemporaryProgram program;
    writeFile(program.files().BackupFilePath(), backupOf(ProtocolRows));
    FormDriver driver;
    driver.start(program.files());
    driver.form->displays().mModus1Click(1);
    auto* grid = driver.form->findChild<QTableView*>(QStringLiteral("SortGrid1"));
    PaintWatch paints(grid->viewport(), driver.form->displays().window1());
    app.installEventFilter(&paints);
    settle();
    out << "platform: " << QGuiApplication::platformName() << ", rows: " << driver.table().rowCount()
        << ", window 1 shown: " << driver.form->displays().window1()->isVisible() << "\n";

    // From the key on: when the ranking is done (its model signals and the grid's response to them
    // included), when the key's work is done (backup, tape, the windows following), when both have painted.
    QElapsedTimer sinceKey;
    double rankedAt = 0;
    double rankedCpu = 0;
    QObject::connect(&driver.form->protocol(), &RaceProtocol::ranked, [&] {
        rankedAt = msSince(sinceKey);
        rankedCpu = threadCpuMs();
    });
    const ProtocolTable& table = driver.table();
    int modelSignals = 0;
    const auto count = [&modelSignals] { ++modelSignals; };
    QObject::connect(&table, &QAbstractItemModel::dataChanged, count);
    QObject::connect(&table, &QAbstractItemModel::layoutChanged, count);
    QObject::connect(&table, &QAbstractItemModel::modelReset, count);
    QObject::connect(&table, &QAbstractItemModel::rowsInserted, count);
    Phase rank{QStringLiteral("F9 to ranked (record, rank, grid follows)"), {}, {}};
    Phase rest{QStringLiteral("ranked to F9 handled (backup, tape, windows)"), {}, {}};
    Phase paint{QStringLiteral("F9 handled to both painted"), {}, {}};
    Phase whole{QStringLiteral("F9 to grid and window 1 painted"), {}, {}};
    for (int run = 0; run < runs; ++run) {
        // The second run of a runner from the second half: his row moves up among the finished ones.
        const int number = ProtocolRows / 2 + 1 + run;
        driver.enterRunner(QString::number(number), QStringLiteral("L\u00e4ufer %1").arg(number),
                           QStringLiteral("50,00"));
        driver.key(Qt::Key_F5);
        driver.ticks.advance(30000 + static_cast<std::uint32_t>(run * 4567 % 10000));
        settle();
        paints.arm();
        modelSignals = 0;
        const double cpuAtKey = threadCpuMs();
        sinceKey.start();
        pressStop(driver);
        const double handledAt = msSince(sinceKey);
        const double handledCpu = threadCpuMs();
        waitForPaints(paints, sinceKey);
        const double paintedAt = msSince(sinceKey);
        const double paintedCpu = threadCpuMs();
        rank.wall.push_back(rankedAt);
        rank.cpu.push_back(rankedCpu - cpuAtKey);
        rest.wall.push_back(handledAt - rankedAt);
        rest.cpu.push_back(handledCpu - rankedCpu);
        paint.wall.push_back(paintedAt - handledAt);
        paint.cpu.push_back(paintedCpu - handledCpu);
        whole.wall.push_back(paintedAt);
        whole.cpu.push_back(paintedCpu - cpuAtKey);
        if (run == 0)
            out << "model signals of one STOPP: " << modelSignals << "\n";
        driver.key(Qt::Key_0, Qt::AltModifier);
        settle();
    }
    out << "rows after the runs: " << driver.table().rowCount() << "\n";
    for (const Phase* phase : {&rank, &rest, &paint, &whole})
        print(out, *phase);
    out.flush();
    driver.dialogs.yesNoAnswers = {true};
    driver.form->close();
    return 0;
}
