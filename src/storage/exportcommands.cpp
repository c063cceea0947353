/*
 * Carries out the protocol's export commands: spreadsheet, document and web page files, printing,
 * and save-as by kind. Each export writes from the protocol's table and run count, under a busy
 * cursor while spreadsheet, document or print output is produced. It then opens the written file
 * with the system or reports the failure through OperatorDialogs. Spreadsheets go to the temporary
 * folder and documents to the documents folder, each under an unused name. The web page has one
 * fixed name and is overwritten each time.
 */
#include "exportcommands.h"

#include "filekinds.h"
#include "pageprinter.h"
#include "platform/systemopener.h"
#include "protocol/raceprotocol.h"
#include "protocoldocument.h"
#include "protocolhtml.h"
#include "protocolworkbook.h"
#include "settings/programfiles.h"
#include "tabledump.h"
#include "ui/operatordialogs.h"
#include "wholefile.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QUrl>

namespace {

// The busy cursor while an export works.
class BusyCursor
{
public:
    // Qt stacks override cursors, so each object pushes one and its destructor pops it, also when
    // a writer throws.
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A new file in folder under the default export name; the folder is made when it is missing.
QString newExportPath(const QString& folder, const QString& extension)
{
    QDir().mkpath(folder);
    return UnusedFilePath(folder, DefaultExportName(), extension);
}

} // namespace

ExportCommands::ExportCommands(const RaceProtocol& protocol, OperatorDialogs& dialogs,
                               const ProgramFiles& files, Sources sources, QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_sources(std::move(sources))
{
}

void ExportCommands::sbExcelClick()
{
    const QString path = newExportPath(m_files.tempDir, QStringLiteral("xlsx"));
    bool written = false;
    {
        const BusyCursor busy;
        written = WriteProtocolWorkbook(m_protocol.table(), m_protocol.runCount(), path);
    }
    if (written)
        open(path);
    else
        reportWriteError(path);
}

void ExportCommands::sbWordClick()
{
    const QString path = newExportPath(m_files.documentsDir, QStringLiteral("docx"));
    if (writeDocument(path))
        open(path);
}

void ExportCommands::sbHTMLClick(int tag)
{
    // Printing writes no file the operator didn't ask for.
    if (tag == PrintPage) {
        print();
        return;
    }
    const QString path = pagePath();
    if (WriteProtocolHtml(page(), path))
        open(path);
    else
        reportWriteError(path); // an older page of that name is not opened
}

void ExportCommands::saveAs(int kindIndex, const QString& path)
{
    // Kinds 1 to 3 are the table dump, the document and the web page; any other index writes
    // nothing.
    switch (kindIndex) {
    case 1:
        if (!WriteTableDump(m_protocol.table(), path))
            reportWriteError(path);
        break;
    case 2:
        // writeDocument reports its own failures, including an unreadable template.
        writeDocument(path);
        break;
    case 3:
        if (!WriteProtocolHtml(page(), path))
            reportWriteError(path);
        break;
    default:
        break;
    }
}

bool ExportCommands::templateExists() const
{
    return QFileInfo::exists(m_files.documentTemplate());
}

QString ExportCommands::pagePath() const
{
    // Beside the backup where that folder can be written, else in the user's data folder, where the
    // backup goes too: an installed or read-only program folder never blocks the page.
    QString folder = m_sources.backupFolder();
    if (!QFileInfo(folder).isWritable()) {
        folder = m_files.userDataDir;
        QDir().mkpath(folder);
    }
    return QDir(folder).filePath(m_files.baseName + QStringLiteral(".html"));
}

QByteArray ExportCommands::page() const
{
    return ProtocolHtml(m_protocol.table(), m_protocol.runCount(), m_sources.titleLine());
}

bool ExportCommands::writeDocument(const QString& path)
{
    DocumentWritten result = DocumentWritten::WriteFailed;
    {
        const BusyCursor busy;
        result = WriteProtocolDocument(m_protocol.table(), m_protocol.runCount(), m_sources.titleLine(),
                                       m_files.documentTemplate(), path);
    }
    // An unreadable template is named in its own message instead of the target path.
    if (result == DocumentWritten::TemplateUnreadable)
        m_dialogs.showError(QStringLiteral("Die Dokumentvorlage kann nicht gelesen werden: ") +
                            m_files.documentTemplate());
    else if (result == DocumentWritten::WriteFailed)
        reportWriteError(path);
    // Only Written counts as success, so sbWordClick opens nothing after either failure.
    return result == DocumentWritten::Written;
}

void ExportCommands::open(const QString& path)
{
    // A single message serves two cases: SystemOpener receives it, and it is also shown when both
    // openers fail.
    const auto tellWhereItLies = [this, path] {
        m_dialogs.showInformation(
            QStringLiteral("Kein Programm kann die Datei öffnen. Sie ist gespeichert unter:\n") + path);
    };
    // QDesktopServices is tried only when SystemOpener returns false.
    if (!SystemOpener::open(path, this, tellWhereItLies) &&
        !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tellWhereItLies();
}

void ExportCommands::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Zeitenprotokoll"));
    // When askPrinter returns false, nothing is printed and nothing is reported.
    if (!m_dialogs.askPrinter(printer))
        return;
    bool printed = false;
    {
        const BusyCursor busy;
        printed = PrintProtocolPage(
            ProtocolHtmlShown(m_protocol.table(), m_protocol.runCount(), m_sources.titleLine()), printer);
    }
    // The message names the output file when printing to a file, else the printer.
    if (!printed)
        m_dialogs.showError(
            QStringLiteral("Das Protokoll kann nicht gedruckt werden: ") +
            (printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
}

void ExportCommands::reportWriteError(const QString& path)
{
    // Every failed write gets this one message, which names the path.
    m_dialogs.showError(QStringLiteral("Der Schreibfehler der Datei: ") + path);
}
