// The protocol's files as the operator meets them: the backup where it can't be written, the messages
// of "Speichern als…" and "Protokoll öffnen", and texts pasted into the fields that end up in the file.
#include "formdriver.h"
#include "protocol/protocolgrid.h"
#include "storage/immutablepath.h"
#include "storage/protocolfile.h"
#include "storage/smalldisk.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// Makes the parent folders first, so a test can place a file in a folder that does not exist yet.
// A file that cannot be opened aborts the whole test run through qFatal, not just the current
// test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// A file that is missing or unreadable gives an empty array, so it compares equal to an empty
// file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the modification time to now minus the given seconds. For example, makeOlder(path, 3600)
// dates the file one hour back. The file must be opened read-write, because setFileTime works on
// an open file; failing either step aborts the run.
void makeOlder(const QString& path, int seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime))
        qFatal("cannot date %s back", qPrintable(path));
}

// Every column name, including the last, is followed by a TAB, and the line ends in CR LF; the
// runner rows below keep the same shape.
const QByteArray Header = "Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n";
// Two placed runners, Genau first; tests write this as a backup and later compare the file byte
// for byte to see whether it was touched.
const QByteArray TwoRunners = Header + "1.\t7\tGenau\tLofer\t90,00\t45,10\t44,80\t1.29,90\t0,10\t\r\n"
                                       "2.\t5\tLangsam\tUnken\t90,00\t50,00\t45,00\t1.35,00\t5,00\t\r\n";
// One runner with only the first run timed; the second run, the total and the difference are "-".
const QByteArray OneRunner = Header + "1.\t9\tNeuer\tWeißbach\t90,00\t45,00\t-\t-\t-\t\r\n";

} // namespace

// Each test gets a fresh TemporaryProgram in init(); the window is started only when a test calls
// start(), after it has laid out the files the window should find.
class TestFileCommands : public QObject
{
    Q_OBJECT

private:
    // Holds the folders every path below points into; rebuilt for each test.
    std::unique_ptr<TemporaryProgram> m_program;
    // Set by start(); reset first in cleanup() so the window is gone before the disk and the
    // folders go.
    std::unique_ptr<FormDriver> m_driver;
    std::unique_ptr<SmallDisk> m_disk; // unmounted when the window is gone

    const ProgramFiles& files() { return m_program->files(); }
    // The backup's place beside the program; inUserData() is the place it moves to when this one
    // cannot be written.
    QString besideProgram() { return files().programDir + u"/Quendrel-Sicherungsdatei.txt"_s; }
    QString inUserData() { return files().userDataDir + u"/Quendrel-Sicherungsdatei.txt"_s; }
    // Each call builds a new driver, which starts the window on files(). Any backup a test wants
    // read must already be written before this call.
    FormDriver& start()
    {
        m_driver = std::make_unique<FormDriver>();
        m_driver->start(files());
        return *m_driver;
    }
    // Queues a single yes for the question the window may ask on closing. Returns whether the form
    // actually closed.
    bool closeAnsweringYes()
    {
        m_driver->dialogs.yesNoAnswers = {true};
        return m_driver->form->close();
    }
    // "cbStartN" is a combo box, so its text lives in its line edit; every other name is looked up
    // as a QLineEdit directly.
    QLineEdit* field(const QString& name)
    {
        if (name == u"cbStartN")
            return m_driver->child<QComboBox>(name)->lineEdit();
        return m_driver->child<QLineEdit>(name);
    }

private Q_SLOTS:
    // The German locale makes numbers group with a dot, which hugeFileIsRefused looks for as
    // "100.000".
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCoreApplication::setApplicationName(u"Quendrel"_s);
    }
    void init() { m_program = std::make_unique<TemporaryProgram>(); }
    // The order matters: the window goes before the small disk, and the program's folders go last.
    void cleanup()
    {
        m_driver.reset();
        m_disk.reset();
        m_program.reset();
    }

    // Every change of the protocol is in the backup at once, not only runs and the exit: a crash right after
    // it keeps it.
    void everyChangeIsInTheBackupAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change :
             {"fall", "deleted row", "edited cell", "sort", "Neu", "opened file", "undo"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    // Every case starts from the TwoRunners backup, applies one change, and expects the backup to
    // equal what the protocol writer makes of the table as now shown.
    void everyChangeIsInTheBackupAtOnce()
    {
        QFETCH(QString, change);
        writeFile(besideProgram(), TwoRunners);
        FormDriver& app = start();
        // The trigger selects row 1, the second runner, before firing the grid's action found by
        // its object name.
        auto* grid = app.child<ProtocolGrid>(u"SortGrid1"_s);
        const auto trigger = [&](const QString& action) {
            grid->selectRow(1);
            grid->findChild<QAction*>(action)->trigger();
        };
        // "undo" applies the same fall as "fall", then checks below that Ctrl+Z restores the
        // backup.
        if (change == u"fall" || change == u"undo")
            trigger(u"LauferElimineren1"_s);
        else if (change == u"deleted row")
            trigger(u"Zeileentfernen1"_s);
        else if (change == u"edited cell")
            QVERIFY(app.form->protocol().table().setData(app.table().index(0, Ort), u"Saalbach"_s));
        else if (change == u"sort")
            QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              {grid->horizontalHeader()->sectionViewportPosition(Nr) + 5, 5});
        else if (change == u"Neu") {
            // "Neu" asks first; the queued yes lets it clear the protocol.
            app.dialogs.yesNoAnswers = {true};
            QTest::mouseClick(app.child<QToolButton>(u"sbCLS"_s), Qt::LeftButton);
        } else if (change == u"opened file") {
            // "opened file" loads OneRunner through "Protokoll öffnen", replacing the two runners.
            const QString opened = m_program->path(u"eins.txt"_s);
            writeFile(opened, OneRunner);
            app.dialogs.openAnswers = {opened};
            QTest::mouseClick(app.child<QToolButton>(u"sbLoad"_s), Qt::LeftButton);
        }
        // Checks that the backup changed at all, so a change that did nothing cannot pass only
        // because the table still matches the old file.
        QVERIFY(readFile(besideProgram()) != TwoRunners);
        // The expected bytes come from the same writer, fed the table as shown, rather than from a
        // hand-written string.
        QBuffer shown;
        QVERIFY(shown.open(QIODevice::WriteOnly));
        WriteProtocolText(app.table(), shown);
        QCOMPARE(readFile(besideProgram()), shown.data());
        if (change == u"undo") {
            // Undoing the fall must bring the file back to exactly the bytes it started with.
            app.key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(readFile(besideProgram()), TwoRunners);
        }
        QCOMPARE(app.dialogs.messages, QStringList{});
    }

    // The immutable backup is read at start. The first run cannot replace it, so it moves to the
    // user's data folder with one message; the second run writes there without another message.
    // The original file keeps its bytes, and closing adds nothing.
    void backupThatCantBeReplacedMovesOnceWithOneMessage()
    {
        SKIP_WITHOUT_IMMUTABLE_FILES(files().programDir);
        writeFile(besideProgram(), TwoRunners);
        const ImmutablePath locked(besideProgram());
        FormDriver& app = start();
        QCOMPARE(app.table().rowCount(), 2);
        app.timeRun(u"11"_s, u"Erster"_s, u"45"_s, 44000);
        app.timeRun(u"12"_s, u"Zweiter"_s, u"45"_s, 46000);
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY2(app.dialogs.messages[0].contains(inUserData()), qPrintable(app.dialogs.messages[0]));
        const QByteArray moved = readFile(inUserData());
        // The moved file holds the rows read at start (Genau) as well as both new runs.
        QVERIFY(moved.contains("\tErster\t") && moved.contains("\tZweiter\t") && moved.contains("\tGenau\t"));
        QCOMPARE(readFile(besideProgram()), TwoRunners);
        QVERIFY(closeAnsweringYes());
        QCOMPARE(app.dialogs.messages.size(), 1);
    }

    // Reported once; the runs after the message live in memory only: the exit says so again and names the
    // tape that keeps them.
    void nowhereToWriteTheBackup()
    {
        // The user's data folder is made before it is locked, so both places refuse the backup.
        SKIP_WITHOUT_IMMUTABLE_FILES(files().programDir);
        writeFile(besideProgram(), TwoRunners);
        QDir().mkpath(files().userDataDir);
        const ImmutablePath lockedFile(besideProgram());
        const ImmutablePath lockedData(files().userDataDir);
        FormDriver& app = start();
        app.timeRun(u"11"_s, u"Erster"_s, u"45"_s, 44000);
        app.timeRun(u"12"_s, u"Zweiter"_s, u"45"_s, 46000);
        // Two runs, yet only one message: the failure is not repeated for each run.
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY(app.dialogs.messages[0].contains(u"Sicherungsdatei"_s));
        QVERIFY(closeAnsweringYes());
        QCOMPARE(app.dialogs.messages.size(), 2);
        // The tape lies in the program folder under the name made for today's date.
        const QString tape = QDir(files().programDir).filePath(TimingTape::fileName(QDate::currentDate()));
        QVERIFY2(app.dialogs.messages[1].contains(u"beim Beenden"_s) &&
                     app.dialogs.messages[1].endsWith(tape),
                 qPrintable(app.dialogs.messages[1]));
        // The second run, which never reached a backup, is in the tape.
        QVERIFY(readFile(tape).contains("\tZweiter\t"));
    }

    // Every STOPP after the message tries again; once a place takes the backup, it holds every run.
    void backupTriedAgainAfterItFailed()
    {
        // The lock on the data folder is held through a pointer so it can be lifted halfway
        // through the test.
        SKIP_WITHOUT_IMMUTABLE_FILES(files().programDir);
        writeFile(besideProgram(), TwoRunners);
        QDir().mkpath(files().userDataDir);
        const ImmutablePath lockedFile(besideProgram());
        auto lockedData = std::make_unique<ImmutablePath>(files().userDataDir);
        FormDriver& app = start();
        app.timeRun(u"11"_s, u"Erster"_s, u"45"_s, 44000);
        QCOMPARE(app.dialogs.messages.size(), 1);
        // Unlocking before the second run lets that run's retry succeed.
        lockedData.reset();
        app.timeRun(u"12"_s, u"Zweiter"_s, u"45"_s, 46000);
        // The second message names where the backup now lies; closing adds none, since that file
        // is current.
        QCOMPARE(app.dialogs.messages.size(), 2);
        QVERIFY2(app.dialogs.messages[1].contains(inUserData()), qPrintable(app.dialogs.messages[1]));
        const QByteArray moved = readFile(inUserData());
        QVERIFY(moved.contains("\tErster\t") && moved.contains("\tZweiter\t") && moved.contains("\tGenau\t"));
        QVERIFY(closeAnsweringYes());
        QCOMPARE(app.dialogs.messages.size(), 2);
    }

    // A locked program folder does not stop the start: the backup beside it is read without a
    // word. Only the first run, which must write elsewhere, brings one message, and the moved file
    // still holds Genau.
    void readOnlyProgramFolderStartsWithTheBackupBesideIt()
    {
        SKIP_WITHOUT_IMMUTABLE_FILES(files().programDir);
        writeFile(besideProgram(), TwoRunners);
        const ImmutablePath locked(files().programDir);
        FormDriver& app = start();
        QCOMPARE(app.table().rowCount(), 2);
        QCOMPARE(app.table().cell(0, Laeufer), u"Genau"_s);
        QCOMPARE(app.dialogs.messages, QStringList{});
        app.timeRun(u"11"_s, u"Erster"_s, u"45"_s, 44000);
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY(readFile(inUserData()).contains("\tGenau\t"));
    }

    void startsWithTheNewerBackup()
    {
        writeFile(besideProgram(), TwoRunners);
        // The copy beside the program is made an hour older, so the one in the user's data folder
        // (OneRunner) is the newer and is read.
        makeOlder(besideProgram(), 3600);
        writeFile(inUserData(), OneRunner);
        FormDriver& app = start();
        QCOMPARE(app.table().rowCount(), 1);
        QCOMPARE(app.table().cell(0, Laeufer), u"Neuer"_s);
        // It is rewritten where it was read, without a word.
        app.timeRun(u"11"_s, u"Erster"_s, u"45"_s, 44000);
        QVERIFY(readFile(inUserData()).contains("\tErster\t"));
        // The older copy beside the program is left untouched.
        QCOMPARE(readFile(besideProgram()), TwoRunners);
        QCOMPARE(app.dialogs.messages, QStringList{});
    }

    // What a write killed half-way left beside a backup goes at the next start; nothing else does.
    void leftoversOfKilledWritesGoAtStartUp()
    {
        // The two leftovers stand for what a killed write left behind; the backup itself and its
        // ".alt" file must survive the start.
        const QStringList leftovers = {u"Quendrel-Sicherungsdatei.txt.aBcDeF"_s,
                                       u"Quendrel-Sicherungsdatei.txt.Qx7Zk2"_s};
        const QStringList kept = {u"Quendrel-Sicherungsdatei.txt"_s, u"Quendrel-Sicherungsdatei.txt.alt"_s};
        // Both folders get the same set, so the clean-up is checked in each.
        for (const QString& folder : {files().programDir, files().userDataDir}) {
            for (const QString& name : leftovers + kept)
                writeFile(folder + u'/' + name, TwoRunners);
        }
        // Dating the user-data copy back makes the one beside the program the newer, so that one
        // is read and the tape goes beside it.
        makeOlder(inUserData(), 60);
        FormDriver& app = start();
        QCOMPARE(app.table().rowCount(), 2);
        // The day's timing tape lies beside the backup read.
        QCOMPARE(QDir(files().programDir).entryList(QDir::Files),
                 kept + QStringList{TimingTape::fileName(QDate::currentDate())});
        // The user's data folder keeps exactly the kept names and gets no tape.
        QCOMPARE(QDir(files().userDataDir).entryList(QDir::Files), kept);
    }

    // The first answer points into folders that do not exist and must give one message. The second
    // answer must be written without adding a message, and the file holds the runner as a
    // TAB-separated row.
    void failedSaveAsIsReported()
    {
        FormDriver& app = start();
        app.timeRun(u"1"_s, u"Anna"_s, u"45"_s, 44500);
        const QString unwritable = m_program->path(u"no/such/folder/protokoll.txt"_s);
        const QString written = m_program->path(u"protokoll.txt"_s);
        app.dialogs.saveAnswers = {OperatorDialogs::SaveChoice{unwritable, 4},
                                   OperatorDialogs::SaveChoice{written, 4}};
        auto* sbSave = app.child<QToolButton>(u"sbSave"_s);
        QTest::mouseClick(sbSave, Qt::LeftButton);
        QCOMPARE(app.dialogs.messages, QStringList{u"Der Schreibfehler der Datei: "_s + unwritable});
        QTest::mouseClick(sbSave, Qt::LeftButton);
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY(readFile(written).contains("\tAnna\t"));
    }

    // A full disk beside the program: the backup moves to the user's data folder with one message, and
    // the one beside the program keeps the last whole protocol.
    void fullDiskMovesTheBackupWithOneMessage_data() { SmallDisk::addFileSystemRows(); }
    // The first run is written whole while the disk still has room. After the disk is filled, two
    // more runs leave that file byte for byte as it was. The moved copy holds all three runs,
    // reported by one message naming its place.
    void fullDiskMovesTheBackupWithOneMessage()
    {
        QFETCH(QString, fileSystem);
        m_disk = std::make_unique<SmallDisk>(fileSystem, files().programDir);
        SKIP_WITHOUT_SMALL_DISK(*m_disk);
        FormDriver& app = start();
        app.timeRun(u"11"_s, u"Erster"_s, u"45"_s, 44000);
        const QByteArray whole = readFile(besideProgram());
        QVERIFY(whole.contains("\tErster\t"));
        QVERIFY(m_disk->fill());
        app.timeRun(u"12"_s, u"Zweiter"_s, u"45"_s, 46000);
        app.timeRun(u"13"_s, u"Dritter"_s, u"45"_s, 45500);
        QCOMPARE(readFile(besideProgram()), whole);
        const QByteArray moved = readFile(inUserData());
        QVERIFY(moved.contains("\tErster\t") && moved.contains("\tZweiter\t") &&
                moved.contains("\tDritter\t"));
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY2(app.dialogs.messages[0].contains(inUserData()), qPrintable(app.dialogs.messages[0]));
    }

    // "Speichern als…" of the protocol file onto a full disk is reported; the earlier file stays.
    void fullDiskSaveAsIsReported_data() { SmallDisk::addFileSystemRows(); }
    // The earlier file keeps its content, and the disk holds no file but it afterwards, so a
    // failed write leaves nothing behind.
    void fullDiskSaveAsIsReported()
    {
        QFETCH(QString, fileSystem);
        m_disk = std::make_unique<SmallDisk>(fileSystem);
        SKIP_WITHOUT_SMALL_DISK(*m_disk);
        FormDriver& app = start();
        app.timeRun(u"1"_s, u"Anna"_s, u"45"_s, 44500);
        const QString path = m_disk->filePath(u"protokoll.txt"_s);
        writeFile(path, TwoRunners);
        QVERIFY(m_disk->fill());
        app.dialogs.saveAnswers = {OperatorDialogs::SaveChoice{path, 4}};
        QTest::mouseClick(app.child<QToolButton>(u"sbSave"_s), Qt::LeftButton);
        QCOMPARE(app.dialogs.messages, QStringList{u"Der Schreibfehler der Datei: "_s + path});
        QCOMPARE(readFile(path), TwoRunners);
        QCOMPARE(m_disk->files(), QStringList{u"protokoll.txt"_s});
    }

    // "Protokoll öffnen" refuses a file that would give more than 100,000 rows.
    void hugeFileIsRefused()
    {
        FormDriver& app = start();
        app.timeRun(u"1"_s, u"Bleibt"_s, u"45"_s, 44500);
        const QString huge = m_program->path(u"leer.txt"_s);
        // The header plus 100,001 line ends gives 100,001 rows, one over the limit, so the table
        // keeps its single runner "Bleibt".
        writeFile(huge, Header + QByteArray(100'001, '\n'));
        app.dialogs.openAnswers = {huge};
        QTest::mouseClick(app.child<QToolButton>(u"sbLoad"_s), Qt::LeftButton);
        QCOMPARE(app.dialogs.messages.size(), 1);
        // The message names the file and the limit, grouped the German way.
        QVERIFY2(app.dialogs.messages[0].contains(huge) && app.dialogs.messages[0].contains(u"100.000"_s),
                 qPrintable(app.dialogs.messages[0]));
        QCOMPARE(app.table().rowCount(), 1);
        QCOMPARE(app.table().cell(0, Laeufer), u"Bleibt"_s);

        // One row less is opened.
        writeFile(huge, Header + QByteArray(100'000, '\n'));
        app.dialogs.openAnswers = {huge};
        QTest::mouseClick(app.child<QToolButton>(u"sbLoad"_s), Qt::LeftButton);
        // Still one message: 100,000 rows are accepted and replace the table.
        QCOMPARE(app.dialogs.messages.size(), 1);
        QCOMPARE(app.table().rowCount(), 100'000);
    }

    // A file named as a tape that reads as none replaces nothing: the operator is told.
    void junkNamedAsATapeIsRefused()
    {
        // The name makes the file be taken for a tape; its content does not read as one, so the
        // table keeps "Bleibt".
        FormDriver& app = start();
        app.timeRun(u"1"_s, u"Bleibt"_s, u"45"_s, 44500);
        const QString junk = m_program->path(u"Quendrel-Zeitband-2026-12-12.txt"_s);
        writeFile(junk, "\x00\x01 kein Zeitband\r\n");
        app.dialogs.openAnswers = {junk};
        QTest::mouseClick(app.child<QToolButton>(u"sbLoad"_s), Qt::LeftButton);
        QCOMPARE(app.dialogs.messages, QStringList{u"Die Datei ist kein lesbares Zeitband: "_s + junk});
        QCOMPARE(app.table().cell(0, Laeufer), u"Bleibt"_s);
    }

    // The backup holds the race: it is read whole at start-up, however long.
    void longBackupIsReadWhole()
    {
        // The same 100,001 rows that "Protokoll öffnen" refuses are read from the backup with no
        // message.
        writeFile(besideProgram(), Header + QByteArray(100'001, '\n'));
        FormDriver& app = start();
        QCOMPARE(app.table().rowCount(), 100'001);
        QCOMPARE(app.dialogs.messages, QStringList{});
    }

    // A cell copied from a spreadsheet carries a TAB or a line end; in the file it would split the row.
    void controlCharactersInTheFieldsBecomeBlanks()
    {
        FormDriver& app = start();
        for (const QString& name : {u"cbStartN"_s, u"eName"_s, u"eVerein"_s, u"eZeit"_s, u"eZeile"_s}) {
            // Each of TAB, CR, LF and the byte 1 becomes one blank: "a\tb\r\nc\x01" turns into "a
            // b  c ".
            field(name)->setText(u"a\tb\r\nc\x01"_s);
            QCOMPARE(field(name)->text(), u"a b  c "_s);
            field(name)->clear();
            QGuiApplication::clipboard()->setText(u"Anna\tGrößl\r\n"_s);
            field(name)->setFocus();
            // The handicap field takes no clipboard keys, only its context menu's paste; the start
            // number takes five characters.
            if (name == u"eZeit")
                field(name)->paste();
            else
                QTest::keyClick(field(name), Qt::Key_V, Qt::ControlModifier);
            // The start number keeps only five characters of the pasted text, so "Anna\tGrößl\r\n"
            // ends as "Anna " there and as "Anna Größl  " elsewhere.
            QCOMPARE(field(name)->text(), name == u"cbStartN" ? u"Anna "_s : u"Anna Größl  "_s);
        }
        // Setting the combo box's text directly is cleaned the same way: "7\n" becomes "7 ".
        app.child<QComboBox>(u"cbStartN"_s)->setCurrentText(u"7\n"_s);
        QCOMPARE(field(u"cbStartN"_s)->text(), u"7 "_s);
        field(u"eZeit"_s)->setText(u"45"_s);
        // F5 starts a run, 44000 ticks pass, and F9 stops it, which writes the backup.
        app.key(Qt::Key_F5);
        app.ticks.advance(44000);
        app.key(Qt::Key_F9);
        QCOMPARE(app.table().cell(0, Laeufer), u"Anna Größl  "_s);
        const QList<QByteArray> lines = readFile(besideProgram()).split('\n');
        // Splitting on LF leaves an empty part after the final line end, hence three parts.
        QCOMPARE(lines.size(), 3); // header, the runner, nothing behind the last line end
        // Nine TABs, as in the header, show the pasted blanks made no extra columns.
        QCOMPARE(lines[1].count('\t'), 9);
    }

    void controlCharactersInTheGridEditorBecomeBlanks()
    {
        FormDriver& app = start();
        app.timeRun(u"1"_s, u"Anna"_s, u"45"_s, 44500);
        auto* grid = app.child<ProtocolGrid>(u"SortGrid1"_s);
        grid->setFocus();
        grid->setCurrentIndex(app.table().index(0, Laeufer));
        // F2 opens the cell editor, which then has the focus and is found through it.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QGuiApplication::clipboard()->setText(u"Berta\tHuber\n"_s);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // Pasting over the selection replaces the name, and the TAB and LF become blanks.
        QCOMPARE(editor->text(), u"Berta Huber "_s);
        QTest::keyClick(editor, Qt::Key_Return); // the view commits in its next round
        QTRY_COMPARE(app.table().cell(0, Laeufer), u"Berta Huber "_s);
    }
};

// The moc include supplies the meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
