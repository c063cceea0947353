// The export buttons of the main window: when they are enabled, which file each hands to the system's
// opener or printer, and what the operator is told when a file can't be written.
#include "formdriver.h"
#include "platform/systemopener.h"
#include "storage/exportrows.h"
#include "storage/filekinds.h"
#include "storage/immutablepath.h"
#include "storage/smalldisk.h"
#include "temporaryprogram.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <QUrl>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, {pdf, u"-"_s});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

const QString WriteError = u"Der Schreibfehler der Datei: "_s;

} // namespace

class TestExportCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_driver;
    std::unique_ptr<SmallDisk> m_disk; // unmounted when the window is gone
    UrlRecorder m_recorder;
    QByteArray m_path; // PATH before a test put its own opener first

    const ProgramFiles& files() { return m_program->files(); }
    QString page() { return files().programDir + u"/quendrel.html"_s; }
    QString exportName(const QString& suffix) { return DefaultExportName() + suffix; }
    void installTemplate()
    {
        QVERIFY(QFile::copy(QStringLiteral(QUENDREL_TEMPLATE), files().documentTemplate()));
    }
    FormDriver& start()
    {
        m_driver = std::make_unique<FormDriver>();
        m_driver->start(files());
        return *m_driver;
    }
    // Starts with two timed runners (one run each), the second with markup in the name.
    FormDriver& startWithRace()
    {
        FormDriver& app = start();
        app.timeRun(u"7"_s, u"Tom & Jerry"_s, u"45"_s, 44500);
        app.timeRun(u"8"_s, u"<b>Größl</b>"_s, u"45"_s, 46000);
        return app;
    }
    void click(const QString& button)
    {
        QTest::mouseClick(m_driver->child<QToolButton>(button), Qt::LeftButton);
    }
    bool enabled(const QString& button) { return m_driver->child<QToolButton>(button)->isEnabled(); }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(u"Quendrel"_s);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void init()
    {
        m_program = std::make_unique<TemporaryProgram>();
        // One run per runner: the exports take 7 columns.
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=800\nHeight=600\nSound=0\n"
                                 "Monitor=0\nFilterInd=2\nZeile=Vereinsrennen\nTimer=0\nLauf=1\n");
        m_recorder.opened.clear();
        QDesktopServices::setUrlHandler(u"file"_s, &m_recorder, "open");
        // No desktop opener: files go the platform's way, to the recorder.
        SystemOpener::setProgram(u"quendrel-test-no-opener"_s);
    }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        if (!m_path.isEmpty())
            qputenv("PATH", std::exchange(m_path, QByteArray()));
        if (m_driver) {
            m_driver->dialogs.yesNoAnswers = {true};
            m_driver->form->close();
        }
        m_driver.reset();
        m_disk.reset();
        m_program.reset();
    }

    // All export buttons with places; "Datei in MS Word" only while the template lies beside the program.
    void buttonsEnabledRule()
    {
        FormDriver& app = start();
        const QStringList exports = {u"sbPrint"_s, u"sbExcel"_s, u"sbHTML"_s, u"sbWord"_s};
        for (const QString& button : exports)
            QVERIFY2(!enabled(button), qPrintable(button));
        app.timeRun(u"7"_s, u"Anna"_s, u"45"_s, 44500);
        QVERIFY(enabled(u"sbPrint"_s) && enabled(u"sbExcel"_s) && enabled(u"sbHTML"_s));
        QVERIFY(!enabled(u"sbWord"_s));
        installTemplate();
        app.key(Qt::Key_F5); // the next run's commands update the buttons
        app.ticks.advance(45000);
        app.key(Qt::Key_F9);
        for (const QString& button : exports)
            QVERIFY2(enabled(button), qPrintable(button));
    }

    // Each button writes its file and hands that one to the opener; the protocol stays as it was.
    void exportsHandTheirFileToTheOpener()
    {
        installTemplate();
        FormDriver& app = startWithRace();
        QList<ProtocolTable::Row> before;
        for (int row = 0; row < app.table().rowCount(); ++row)
            before.append(app.table().row(row));
        const QByteArray templateBefore = readFile(files().documentTemplate());

        click(u"sbHTML"_s);
        QCOMPARE(m_recorder.opened, QList<QUrl>{QUrl::fromLocalFile(page())});
        const QByteArray html = readFile(page());
        QVERIFY(html.contains("<td>Tom &amp; Jerry<td>"));
        QVERIFY(html.contains("<td>&lt;b&gt;Gr\xF6\xDFl&lt;/b&gt;<td>"));
        QCOMPARE(html.count("<th "), 7); // one run

        click(u"sbExcel"_s);
        const QString workbook = files().tempDir + u'/' + exportName(u".xlsx"_s);
        QCOMPARE(m_recorder.opened.value(1), QUrl::fromLocalFile(workbook));
        QVERIFY(readFile(workbook).startsWith("PK"));

        // Documents go to the user's documents folder, made when missing; an earlier one is kept.
        click(u"sbWord"_s);
        click(u"sbWord"_s);
        const QString document = files().documentsDir + u'/' + exportName(u".docx"_s);
        const QString second = files().documentsDir + u'/' + exportName(u"-2.docx"_s);
        QCOMPARE(m_recorder.opened.mid(2),
                 (QList<QUrl>{QUrl::fromLocalFile(document), QUrl::fromLocalFile(second)}));
        QVERIFY(readFile(document).startsWith("PK"));
        QVERIFY(readFile(second).startsWith("PK"));

        QCOMPARE(app.dialogs.messages, QStringList());
        QCOMPARE(readFile(files().documentTemplate()), templateBefore);
        QCOMPARE(app.table().rowCount(), before.size());
        for (int row = 0; row < app.table().rowCount(); ++row)
            QCOMPARE(app.table().row(row), before[row]);
    }

    // The page is printed through the print dialog's printer, here into a PDF file, from memory: no
    // page file is written for it.
    void printPrintsThePage()
    {
        FormDriver& app = startWithRace();
        const QString pdf = m_program->path(u"druck.pdf"_s);
        app.dialogs.printerAnswer = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        click(u"sbPrint"_s);
        QCOMPARE(app.dialogs.printDialogs, 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"Tom & Jerry"_s) && text.contains(u"<b>Größl</b>"_s), qPrintable(text));
        QVERIFY(!QFile::exists(page()));
        QVERIFY(m_recorder.opened.isEmpty());

        app.dialogs.printerAnswer = nullptr; // the operator cancels
        QFile::remove(pdf);
        click(u"sbPrint"_s);
        QCOMPARE(app.dialogs.printDialogs, 2);
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(app.dialogs.messages, QStringList());
    }

    // An old page that can't be replaced (a file that may not be, or on a full disk) is not opened: the
    // operator is told instead, and the old page stays as it was. The print needs no page file.
    void failedPageWriteOpensNothing_data()
    {
        QTest::addColumn<QString>("blocker"); // "immutable", or the file system that fills up
        QTest::newRow("immutable page") << u"immutable"_s;
        for (const QString& fileSystem : SmallDisk::fileSystems())
            QTest::addRow("full %s", qPrintable(fileSystem)) << fileSystem;
    }
    void failedPageWriteOpensNothing()
    {
        QFETCH(QString, blocker);
        if (blocker == u"immutable") {
            SKIP_WITHOUT_IMMUTABLE_FILES(files().programDir);
        } else {
            m_disk = std::make_unique<SmallDisk>(blocker, files().programDir);
            SKIP_WITHOUT_SMALL_DISK(*m_disk);
        }
        FormDriver& app = startWithRace();
        const QByteArray older = "<HTML>an earlier race</HTML>";
        writeFile(page(), older);
        std::optional<ImmutablePath> oldPage;
        if (m_disk)
            QVERIFY(m_disk->fill());
        else
            oldPage.emplace(page());
        const QString pdf = m_program->path(u"druck.pdf"_s);
        app.dialogs.printerAnswer = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        click(u"sbHTML"_s);
        click(u"sbPrint"_s);
        QCOMPARE(app.dialogs.messages, QStringList{WriteError + page()});
        QVERIFY(m_recorder.opened.isEmpty());
        QCOMPARE(app.dialogs.printDialogs, 1);
        QVERIFY(pdfText(pdf).contains(u"Tom & Jerry"_s));
        QCOMPARE(readFile(page()), older);
    }

    // A program folder that can't be written, with the backup read from beside the program (where it
    // stays until a run moves it): the page goes to the user's data folder, and the print works.
    void readOnlyProgramFolderBlocksNoPage()
    {
        SKIP_WITHOUT_IMMUTABLE_FILES(files().programDir);
        writeFile(files().programDir + u"/Quendrel-Sicherungsdatei.txt"_s,
                  "Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n"
                  "1.\t7\tGenau\tLofer\t90,00\t45,10\t44,80\t1.29,90\t0,10\t\r\n");
        const ImmutablePath locked(files().programDir);
        FormDriver& app = start();
        QCOMPARE(app.table().rowCount(), 1);
        click(u"sbHTML"_s);
        const QString inUserData = files().userDataDir + u"/quendrel.html"_s;
        QCOMPARE(m_recorder.opened, QList<QUrl>{QUrl::fromLocalFile(inUserData)});
        QVERIFY(readFile(inUserData).contains("<td>Genau<td>"));
        const QString pdf = m_program->path(u"druck.pdf"_s);
        app.dialogs.printerAnswer = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        click(u"sbPrint"_s);
        QCOMPARE(app.dialogs.printDialogs, 1);
        QVERIFY(pdfText(pdf).contains(u"Genau"_s));
        QCOMPARE(app.dialogs.messages, QStringList());
        QVERIFY(!QFile::exists(page()));
    }

    // On a full disk the workbook, every kind of "Speichern als…" and the print into a file say they
    // failed, open nothing and leave the earlier files as they were.
    void fullDiskExportsAreReported_data() { SmallDisk::addFileSystemRows(); }
    void fullDiskExportsAreReported()
    {
        QFETCH(QString, fileSystem);
        m_disk = std::make_unique<SmallDisk>(fileSystem, files().tempDir);
        SKIP_WITHOUT_SMALL_DISK(*m_disk);
        installTemplate();
        FormDriver& app = startWithRace();
        const QStringList earlier = {m_disk->filePath(u"ergebnis.csv"_s),
                                     m_disk->filePath(u"ergebnis.docx"_s),
                                     m_disk->filePath(u"ergebnis.html"_s), m_disk->filePath(u"druck.pdf"_s)};
        for (const QString& path : earlier)
            writeFile(path, "earlier " + path.toUtf8());
        QVERIFY(m_disk->fill());
        for (int kind = 1; kind <= 3; ++kind)
            app.dialogs.saveAnswers.append(OperatorDialogs::SaveChoice{earlier[kind - 1], kind});
        for (int kind = 1; kind <= 3; ++kind)
            click(u"sbSave"_s);
        click(u"sbExcel"_s);
        app.dialogs.printerAnswer = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(earlier[3]);
        };
        click(u"sbPrint"_s);
        QCOMPARE(app.dialogs.messages,
                 (QStringList{WriteError + earlier[0], WriteError + earlier[1], WriteError + earlier[2],
                              WriteError + m_disk->filePath(exportName(u".xlsx"_s)),
                              u"Das Protokoll kann nicht gedruckt werden: "_s + earlier[3]}));
        for (const QString& path : earlier)
            QCOMPARE(readFile(path), QByteArray("earlier " + path.toUtf8()));
        QCOMPARE(m_disk->files().size(), earlier.size());
        QVERIFY(m_recorder.opened.isEmpty());
    }

    // A workbook or document that can't be written is reported and not opened.
    void failedExportsAreReported()
    {
        installTemplate();
        FormDriver& app = startWithRace();
        writeFile(files().tempDir, "a file where the folder should be");
        writeFile(files().documentsDir, "a file where the folder should be");
        click(u"sbExcel"_s);
        click(u"sbWord"_s);
        QCOMPARE(app.dialogs.messages,
                 (QStringList{WriteError + files().tempDir + u'/' + exportName(u".xlsx"_s),
                              WriteError + files().documentsDir + u'/' + exportName(u".docx"_s)}));
        QVERIFY(m_recorder.opened.isEmpty());
    }

    // "Speichern als…" writes the export kinds under the chosen name and opens none of them.
    void saveAsWritesTheExportKinds()
    {
        installTemplate();
        FormDriver& app = startWithRace();
        const QString dump = m_program->path(u"ergebnis.csv"_s);
        const QString document = m_program->path(u"ergebnis.docx"_s);
        const QString html = m_program->path(u"ergebnis.html"_s);
        const QString blocked = m_program->path(u"missing/ergebnis.csv"_s);
        app.dialogs.saveAnswers = {
            OperatorDialogs::SaveChoice{dump, 1}, OperatorDialogs::SaveChoice{document, 2},
            OperatorDialogs::SaveChoice{html, 3}, OperatorDialogs::SaveChoice{blocked, 1}};
        for (int i = 0; i < 4; ++i)
            click(u"sbSave"_s);
        QVERIFY(
            readFile(dump).startsWith("Platz;Nr.;L\xE4ufer;Ort;Vorgabezeit;Lauf;Lauf2;Zeit;Differenz\r\n"));
        QVERIFY(readFile(document).startsWith("PK"));
        QVERIFY(readFile(html).contains("<td>Tom &amp; Jerry<td>"));
        QCOMPARE(app.dialogs.messages, QStringList{WriteError + blocked});
        QVERIFY(m_recorder.opened.isEmpty());
    }

    // A name typed with another kind's extension is written as that kind, whichever kind the list
    // showed; the next dialog opens on the kind last written (a stored kind outside 1–3 is the text).
    void saveAsWritesTheKindOfTheTypedExtension_data()
    {
        QTest::addColumn<int>("storedKind");
        QTest::addColumn<int>("firstKind"); // the kind the first dialog opens on
        QTest::addColumn<int>("chosenKind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start"); // how the written file begins
        QTest::addColumn<int>("nextKind");
        const QByteArray protocolText = "Platz\tNr.\tL\xE4ufer\t";
        QTest::newRow("document chosen, .txt typed") << 2 << 2 << 2 << u"x.txt"_s << protocolText << 4;
        QTest::newRow("text chosen, .docx typed") << 0 << 4 << 4 << u"x.docx"_s << QByteArray("PK") << 2;
        QTest::newRow("web page chosen, .CSV typed")
            << 3 << 3 << 3 << u"x.CSV"_s << QByteArray("Platz;Nr.;") << 1;
        QTest::newRow("table dump chosen, .htm typed")
            << 1 << 1 << 1 << u"x.htm"_s << QByteArray("<HTML>\r\n") << 3;
        QTest::newRow("text chosen, .html typed")
            << 4 << 4 << 4 << u"x.html"_s << QByteArray("<HTML>\r\n") << 3;
        QTest::newRow("other extension: the chosen kind")
            << 2 << 2 << 1 << u"x.dat"_s << QByteArray("Platz;Nr.;") << 1;
    }
    void saveAsWritesTheKindOfTheTypedExtension()
    {
        QFETCH(int, storedKind);
        QFETCH(int, firstKind);
        QFETCH(int, chosenKind);
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(int, nextKind);
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=800\nHeight=600\nSound=0\n"
                                 "Monitor=0\nFilterInd=" +
                                 QByteArray::number(storedKind) + "\nZeile=Vereinsrennen\nTimer=0\nLauf=1\n");
        installTemplate();
        FormDriver& app = startWithRace();
        const QString path = m_program->path(name);
        app.dialogs.saveAnswers = {OperatorDialogs::SaveChoice{path, chosenKind}};
        click(u"sbSave"_s);
        click(u"sbSave"_s); // cancelled
        const QByteArray written = readFile(path);
        QVERIFY2(written.startsWith(start), written.left(40).constData());
        QCOMPARE(app.dialogs.messages, QStringList());
        QCOMPARE(app.dialogs.offeredKindIndexes, (QList<int>{firstKind, nextKind}));
        QVERIFY(m_recorder.opened.isEmpty());
    }

    // The desktop's opener runs and says by its exit status whether a program took the file (3: none
    // for the type, 4: the program failed); without one the operator learns where the file lies.
    void openerExitStatusDecides_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("told");
        QTest::newRow("opened") << 0 << false;
        QTest::newRow("no program for the type") << 3 << true;
        QTest::newRow("the program failed") << 4 << true;
    }
    void openerExitStatusDecides()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, told);
        const QString bin = m_program->path(u"bin"_s);
        writeFile(bin + u"/xdg-open"_s, "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\nexit " +
                                            QByteArray::number(exitCode) + "\n");
        QVERIFY(QFile::setPermissions(bin + u"/xdg-open"_s, QFile::ReadOwner | QFile::ExeOwner));
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + m_path);
        SystemOpener::setProgram(u"xdg-open"_s);
        FormDriver& app = startWithRace();
        click(u"sbExcel"_s);
        const QString workbook = files().tempDir + u'/' + exportName(u".xlsx"_s);
        QTRY_COMPARE(readFile(bin + u"/opened.txt"_s), QFile::encodeName(workbook) + '\n');
        if (!told)
            QTest::qWait(300); // the opener's answer comes when it ends
        QTRY_COMPARE(
            app.dialogs.messages,
            told ? QStringList{u"Kein Programm kann die Datei öffnen. Sie ist gespeichert unter:\n"_s +
                               workbook}
                 : QStringList());
        QVERIFY(m_recorder.opened.isEmpty()); // the handler is not asked when the opener answered
        QVERIFY(QFile::exists(workbook));
    }

    // Without a program for the file (the test platform has none), the operator learns where it lies.
    void withoutAProgramTheFileIsNamed()
    {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        FormDriver& app = startWithRace();
        click(u"sbExcel"_s);
        const QString workbook = files().tempDir + u'/' + exportName(u".xlsx"_s);
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY2(app.dialogs.messages.front().endsWith(u'\n' + workbook),
                 qPrintable(app.dialogs.messages.front()));
        QVERIFY(QFile::exists(workbook));
    }
};

QTEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
