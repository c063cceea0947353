// Time of each export of a 10,000-row protocol, beside the time of writing the backup of the same rows:
// the writer alone, and from its button on the real main window, click to file complete (written whole
// and handed to the opener, or printed into its PDF file) with the window's events done. An argument
// keeps only the lines whose name holds it, for a profile of one ("(.docx)", "sbWord" ...).
#include "formdriver.h"
#include "percentiles.h"
#include "platform/systemopener.h"
#include "protocol/raceprotocol.h"
#include "storage/pageprinter.h"
#include "storage/printedpage.h"
#include "storage/protocoldocument.h"
#include "storage/protocolfile.h"
#include "storage/protocolhtml.h"
#include "storage/protocolworkbook.h"
#include "storage/tabledump.h"
#include "storage/windows1252.h"
#include "temporaryprogram.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <QUrl>
#include <ctime>
#include <functional>
#include <optional>

namespace {

constexpr int Rows = 10000;
const QString Title = QStringLiteral("Vereinsmeisterschaft");

void fill(ProtocolTable& table)
{
    QList<ProtocolTable::Row> rows;
    for (int n = 1; n <= Rows; ++n)
        rows.append({QString::number(n) + u'.', QString::number(n),
                     QStringLiteral("Läuferin Größl %1").arg(n), QStringLiteral("Weißbach & Lofer"),
                     QStringLiteral("90,00"), QStringLiteral("45,10"), QStringLiteral("44,80"),
                     QStringLiteral("1.29,90"), QStringLiteral("%1,00").arg(n)});
    table.setRows(rows);
}

// The process's processor time: on a machine busy with other work it varies less than the clock.
double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and processor milliseconds of each repeat.
struct Times
{
    Percentiles wall;
    Percentiles cpu;
};

Times measure(int repeats, const std::function<void()>& work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        const double cpuStart = cpuMilliseconds();
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMilliseconds() - cpuStart);
    }
    return {Percentiles::of(wall), Percentiles::of(cpu)};
}

// Stands in for the desktop's opener, as in the window tests: the files handed to it.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// The main window with the same rows, read from its backup at start, two runs, the document template
// beside the program; the print dialog answers with a PDF file.
class ExportWindow
{
public:
    explicit ExportWindow(const ProtocolTable& table)
    {
        m_program.writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=1024\nHeight=768\nSound=0\n"
                                "Monitor=0\nFilterInd=2\nZeile=" +
                                Title.toUtf8() + "\nTimer=0\nLauf=2\n");
        if (!SaveProtocolText(table, m_program.files().BackupFilePath()) ||
            !QFile::copy(QStringLiteral(QUENDREL_TEMPLATE), m_program.files().documentTemplate()))
            qFatal("cannot set the program's files up");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
        SystemOpener::setProgram(QStringLiteral("quendrel-bench-no-opener"));
        m_driver.dialogs.printerAnswer = [this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath());
        };
        start();
        if (m_driver.table().rowCount() != Rows)
            qFatal("the window holds %d rows", m_driver.table().rowCount());
    }
    ~ExportWindow()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_driver.dialogs.yesNoAnswers = {true};
        m_driver.form->close();
    }
    ExportWindow(const ExportWindow&) = delete;
    ExportWindow& operator=(const ExportWindow&) = delete;

    // One click on the button until its file is complete; the file is removed afterwards, so every
    // click writes under the same name.
    void click(const QString& button)
    {
        const qsizetype openedBefore = m_opened.urls.size();
        QTest::mouseClick(m_driver.child<QToolButton>(button), Qt::LeftButton);
        QApplication::processEvents();
        const bool printed = QFile::exists(pdfPath());
        if (m_opened.urls.size() != openedBefore + 1 && !printed)
            qFatal("%s made no file: %s", qPrintable(button),
                   qPrintable(m_driver.dialogs.messages.join(u'\n')));
        QFile::remove(printed ? pdfPath() : m_opened.urls.last().toLocalFile());
    }

private:
    // As FormDriver::start, but waits only for the window to show: a virtual X screen without a window
    // manager activates no window.
    void start()
    {
        m_driver.form = std::make_unique<TFormMain>(
            ProgramEnvironment{m_driver.ticks, m_program.files(), m_driver.ports, &m_driver.dialogs});
        m_driver.form->countdownSound().setEnabled(false);
        m_driver.form->show();
        if (!QTest::qWaitForWindowExposed(m_driver.form.get()))
            qFatal("the main window did not show");
    }

    QString pdfPath() const { return m_program.path(QStringLiteral("druck.pdf")); }

    TemporaryProgram m_program;
    OpenedFiles m_opened;
    FormDriver m_driver;
};

QString row(const char* name, const Times& times, const Times& backup)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(QString::fromLatin1(name), -34)
        .arg(times.wall.p50, 9, 'f', 1)
        .arg(times.wall.max, 8, 'f', 1)
        .arg(times.wall.p50 / backup.wall.p50, 9, 'f', 1)
        .arg(times.cpu.p50, 8, 'f', 1)
        .arg(times.cpu.p50 / backup.cpu.p50, 9, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    ProtocolTable table;
    fill(table);
    const QString templatePath = QStringLiteral(QUENDREL_TEMPLATE);
    const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QByteArray page = ProtocolHtml(table, 2, Title);
    std::optional<ExportWindow> window;
    const auto printToPdf = [&](const PrintedPage& content) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("p.pdf"));
        PrintProtocolPage(content, printer);
    };

    const Times backup = measure(11, [&] { SaveProtocolText(table, file("backup.txt")); });
    struct Export
    {
        const char* name;
        int repeats;
        std::function<void()> work;
        QString button; // none for the table dump, which is only saved as
    };
    const std::vector<Export> exports = {
        {"table dump (.csv)", 11, [&] { WriteTableDump(table, file("dump.csv")); }, {}},
        {"HTML page", 11, [&] { WriteProtocolHtml(ProtocolHtml(table, 2, Title), file("p.html")); },
         QStringLiteral("sbHTML")},
        {"workbook (.xlsx)", 5,
         [&] {
             QFile::remove(file("w.xlsx"));
             WriteProtocolWorkbook(table, 2, file("w.xlsx"));
         },
         QStringLiteral("sbExcel")},
        {"document (.docx)", 5, [&] { WriteProtocolDocument(table, 2, Title, templatePath, file("d.docx")); },
         QStringLiteral("sbWord")},
        {"print to PDF (page's bytes)",
         5,
         [&] { printToPdf(PrintedPage::read(DecodeWindows1252(page))); },
         {}},
        {"print to PDF (table)", 5, [&] { printToPdf(ProtocolHtmlShown(table, 2, Title)); },
         QStringLiteral("sbPrint")},
    };

    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto chosen = [&](const QByteArray& name) { return QString::fromLatin1(name).contains(only); };
    QTextStream out(stdout);
    out << "10,000 rows, two runs              median ms   max ms  / backup  cpu ms  / backup\n";
    out << row("backup (protocol file)", backup, backup) << '\n';
    for (const Export& each : exports) {
        if (!chosen(each.name))
            continue;
        out << row(each.name, measure(each.repeats, each.work), backup) << '\n';
        out.flush();
    }
    for (const Export& each : exports) {
        const QByteArray name =
            "  " + QByteArray(each.name).split(' ').front() + " " + each.button.toLatin1();
        if (each.button.isEmpty() || !chosen(name))
            continue;
        if (!window) {
            window.emplace(table);
            out << "from the button on the main window, click to file complete:\n";
        }
        out << row(name.constData(), measure(each.repeats, [&] { window->click(each.button); }), backup)
            << '\n';
        out.flush();
    }
    return 0;
}

#include "bench_exports.moc"
