/*
 * Starts the program through FormDriver on a fresh TemporaryProgram for each test, with settings,
 * backup and serial ports laid out beforehand, and checks what it shows, asks, writes back and
 * refuses. The helpers at the top write and read raw files, build settings files and measure the
 * screens that the window-placement tests compare against. init makes a new temporary program and
 * cleanup drops the driver before the program, so every test starts from empty folders. Dialogs
 * are answered either through the driver's queued answers or, for the real widget dialogs, by a
 * zero-delay timer that acts inside the dialog's modal loop.
 */
#include "app/qttranslations.h"
#include "app/tfdlgyesno.h"
#include "app/widgetdialogs.h"
#include "display/audiencedisplays.h"
#include "display/tformmonitor2.h"
#include "formdriver.h"
#include "platform/terminationrequest.h"
#include "settings/portchoice.h"
#include "storage/protocolfile.h"
#include "temporaryprogram.h"
#include "timing/led.h"
#include "ui/dialogrun.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A file that can't be opened ends the whole test run, because a test built on a missing file
    // would only fail later with a misleading message.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// Gives an empty array both for a missing file and for one that can't be opened as a file, such as
// a folder, so a check for some content fails instead of crashing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records the pages handed to the system's "open" action.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Every URL in the order it was opened; helpPage compares the whole list, so a second open
    // would show up as an extra entry.
    QList<QUrl> opened;

public Q_SLOTS:
    // The slot's name must stay "open": QDesktopServices::setUrlHandler finds it by that string.
    void open(const QUrl& url) { opened.append(url); }
};

// A tab-separated protocol with a header and two rows, written with the slower runner placed
// first, so a test can tell whether the program ranks what it reads: number 7 totals 1.29,90
// against 1.35,00 and must come first, and its 44,80 is the fastest single run.
const QByteArray TwoRunners = "Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n"
                              "1.\t5\tLangsam\tUnken\t90,00\t50,00\t45,00\t1.35,00\t5,00\t\r\n"
                              "2.\t7\tGenau\tLofer\t90,00\t45,10\t44,80\t1.29,90\t0,10\t\r\n";

// A whole settings file up to the title, with one value set differently.
QByteArray settingsWith(const QByteArray& name, const QByteArray& value)
{
    // Every key the program stores in the main group, in the same order; the start test expects
    // thirteen of these keys back after a close.
    QByteArray lines = "Port1=0\nPort2=0\nAlg=0\nLeft=10\nTop=10\nWidth=724\nHeight=534\nSound=1\n"
                       "Monitor=0\nFilterInd=2\nZeile=\nTimer=10\nLauf=2\n";
    // The value starts right after "name=", so the key must be one of the lines above. For "Lauf"
    // and "3": the index of "Lauf=" plus 4 plus 1 points at the old "2", and the replace covers
    // everything up to the next newline, so values of any length fit.
    const qsizetype start = lines.indexOf(QByteArray(name + '=')) + name.size() + 1;
    return lines.replace(start, lines.indexOf('\n', start) - start, value);
}

// A union of rectangles rather than their bounding box, so a gap between screens of different
// sizes does not count as a place where the window is visible.
QRegion availableScreens()
{
    QRegion screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens += screen->availableGeometry();
    return screens;
}

// Needs the window's native handle, so it is only meaningful once the form has been shown.
QMargins frameMargins(const FormDriver& app)
{
    return app.form->windowHandle()->frameMargins();
}

// Compares by area, width times height, and keeps the first screen on a tie; the default QSize
// starts with an area of 1, so any real screen replaces it.
QSize largestArea()
{
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize area = screen->availableGeometry().size();
        if (area.width() * area.height() > largest.width() * largest.height())
            largest = area;
    }
    return largest;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test, so settings, backup and help page never carry over from
    // one test to the next.
    std::unique_ptr<TemporaryProgram> m_program;
    // Replaced by every call to start, which destroys the earlier driver; a test that starts twice
    // must stop using its first reference, as restartShowsTheSameProtocolAndSettings does with its
    // inner block.
    std::unique_ptr<FormDriver> m_driver;

    const ProgramFiles& files() { return m_program->files(); }
    // Starts the program on a machine with the given serial ports.
    FormDriver& start(const QSet<int>& serialPorts = {})
    {
        // The ports must be set before start, because start opens the barrier ports from the
        // stored settings.
        m_driver = std::make_unique<FormDriver>();
        m_driver->ports.present = serialPorts;
        m_driver->start(files());
        return *m_driver;
    }
    // Asks the window to close, as the window manager would.
    bool requestClose() { return m_driver->form->close(); }

private Q_SLOTS:
    // The German locale makes times read and show with a decimal comma, as the expected cells such
    // as "45,00" and the German dialog texts assume.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { m_program = std::make_unique<TemporaryProgram>(); }
    // The driver goes first, so nothing of the running form outlives the temporary folder it was
    // started on.
    void cleanup()
    {
        m_driver.reset();
        m_program.reset();
    }

    void firstStartUsesTheDefaults()
    {
        // No settings file is written here, so every value comes from the program's defaults, and
        // the last check shows that starting alone writes none.
        FormDriver& app = start();
        QVERIFY(app.button(u"bTimer"_s)->isVisible());
        QVERIFY(app.button(u"bTimer"_s)->isEnabled());
        QCOMPARE(app.table().headerText(Lauf1), u"Lauf1"_s);
        QCOMPARE(app.form->size(), QSize(724, 534));
        QCOMPARE(app.child<QLineEdit>(u"eZeile"_s)->text(), QString());
        QVERIFY(app.form->settings().sound);
        QCOMPARE(app.form->settings().filterInd, 2);
        QCOMPARE(app.form->settings().monitor, 0);
        QVERIFY(!app.child<QToolButton>(u"bMon2"_s)->isEnabled()); // one monitor here
        QVERIFY(!app.child<QToolButton>(u"sbSave"_s)->isEnabled());
        QVERIFY(app.child<QToolButton>(u"sbLoad"_s)->isEnabled());
        QVERIFY(!QFile::exists(files().settingsFile));
    }

    void storedSettingsApply()
    {
        // The width of 500 is below the window's minimum of 724 and is raised to it, while the
        // height of 600 is kept; Monitor=1 points at a second monitor this machine lacks.
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=40\nTop=30\nWidth=500\nHeight=600\nSound=0\n"
                                 "Monitor=1\nFilterInd=4\nZeile=Vereinsmeisterschaft\nTimer=0\nLauf=1\n");
        FormDriver& app = start();
        QCOMPARE(app.form->size(), QSize(724, 600));
        QCOMPARE(app.child<QLineEdit>(u"eZeile"_s)->text(), u"Vereinsmeisterschaft"_s);
        QCOMPARE(app.form->settings().monitor, 0); // only one monitor
        QVERIFY(!app.form->countdownSound().isEnabled());
        QVERIFY(!app.button(u"bTimer"_s)->isVisible());
        // With Timer=0 the countdown button is hidden and the upper row reads zero; F4 then leaves
        // the clock ready rather than counting down.
        QCOMPARE(app.upperDigits(), u"000000"_s);
        app.key(Qt::Key_F4);
        QCOMPARE(app.form->raceClock().state(), ClockState::Ready);
        // Lauf=1 means a single run: the header reads "Lauf" and both per-run columns are hidden.
        QCOMPARE(app.table().headerText(Lauf1), u"Lauf"_s);
        const auto* grid = app.child<QTableView>(u"SortGrid1"_s);
        QVERIFY(grid->isColumnHidden(Lauf1));
        QVERIFY(grid->isColumnHidden(Lauf2));
    }

    void startsWithTheBackupRanked()
    {
        writeFile(files().BackupFilePath(), TwoRunners);
        FormDriver& app = start();
        QCOMPARE(app.table().rowCount(), 2);
        QCOMPARE(app.table().cell(0, Laeufer), u"Genau"_s);
        QCOMPARE(app.table().cell(0, Platz), u"1."_s);
        QCOMPARE(app.lowerDigits(), u"004480"_s); // the fastest single run
        QVERIFY(app.child<QToolButton>(u"sbSave"_s)->isEnabled());
        // A backup that was only read counts as unchanged, so the close asks nothing.
        QVERIFY(requestClose());
        QCOMPARE(app.dialogs.questions, QStringList{});
    }

    // The stored frame where it lies wholly on the screens, else a place the system chooses in a size
    // no larger than the largest screen leaves inside the window's frame (an invalid size in the table).
    // Run on one screen and on two.
    void storedFrame_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QSize>("size");
        const QList<QScreen*> screens = QGuiApplication::screens();
        const QRect first = screens.front()->availableGeometry();
        const QRect bounds = availableScreens().boundingRect();
        // Left invalid on purpose: the expected size depends on the frame margins, which are only
        // known once the window is up, so storedFrame works it out then.
        const QSize largest; // the largest screen's, less the frame
        const QSize minimum(724, 534);
        QTest::newRow("on the first screen")
            << qint64(first.x() + 10) << qint64(first.y() + 20) << 724ll << 534ll << true << minimum;
        QTest::newRow("larger than every screen")
            << qint64(first.x() + 10) << qint64(first.y() + 10) << 5000ll << 4000ll << false << largest;
        QTest::newRow("right of every screen")
            << qint64(bounds.right() + 100) << qint64(first.y()) << 724ll << 534ll << false << minimum;
        QTest::newRow("partly above the screens")
            << qint64(first.x()) << qint64(bounds.top() - 300) << 724ll << 534ll << false << minimum;
        // The extremes of int are carried in qint64 columns so they reach the settings file
        // exactly; the largest numbers ask for a huge frame and end at the largest screen's size,
        // the smallest at the minimum size.
        const qint64 most = std::numeric_limits<int>::max();
        const qint64 least = std::numeric_limits<int>::min();
        QTest::newRow("largest numbers") << most << most << most << most << false << largest;
        QTest::newRow("smallest numbers") << least << least << least << least << false << minimum;
        if (screens.size() < 2)
            return;
        const QRect second = screens[1]->availableGeometry();
        QTest::newRow("on the second screen")
            << qint64(second.x() + 50) << qint64(second.y() + 50) << 724ll << 534ll << true << minimum;
        // This row is added only when the second screen sits directly right of the first at the
        // same top, so a frame straddling the border is still wholly visible.
        if (second.left() == first.right() + 1 && second.top() == first.top())
            QTest::newRow("across the first two screens")
                << qint64(second.x() - 100) << qint64(second.y() + 50) << 724ll << 534ll << true << minimum;
    }
    void storedFrame()
    {
        QFETCH(qint64, left);
        QFETCH(qint64, top);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(bool, kept);
        QFETCH(QSize, size);
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=" + QByteArray::number(left) +
                                 "\nTop=" + QByteArray::number(top) + "\nWidth=" + QByteArray::number(width) +
                                 "\nHeight=" + QByteArray::number(height) + "\n");
        FormDriver& app = start();
        // Waits rather than compares once, because the window system places and sizes the window
        // after the start returns.
        QTRY_COMPARE(app.form->size(), size.isValid() ? size : largestArea().shrunkBy(frameMargins(app)));
        const QRect shown = app.form->frameGeometry();
        // Left and Top are compared with the frame's corner, so the stored values describe the
        // outer frame, not the client area.
        if (kept)
            QCOMPARE(shown.topLeft(), QPoint(int(left), int(top)));
        // In sight: wholly where its frame fits a screen, else from its top-left corner on.
        const QRegion screens = availableScreens();
        // The corner is checked on its own too, since a window larger than every screen can only
        // be in sight from its top-left corner onward.
        QVERIFY(screens.contains(shown.topLeft()));
        QVERIFY2(QRegion(shown).subtracted(screens).isEmpty(), "the window is partly out of sight");
    }

    // The window fits its screen, also a small one at a large scale factor: the minimum shrinks with the
    // screen (never below the fixed strips and a few protocol rows), the frame lies on the screen and
    // nothing of the timing area is cut off. Run on 1280 × 720 and 1366 × 768 at 150 % too.
    void windowFitsTheScreen()
    {
        FormDriver& app = start();
        const QRect area = app.form->screen()->availableGeometry();
        QTRY_VERIFY(area.contains(app.form->frameGeometry()));
        // The minimum width stays 724 while the minimum height may shrink to fit the screen, but
        // not below 380.
        QVERIFY(app.form->minimumHeight() <= area.height());
        QCOMPARE(app.form->minimumWidth(), 724);
        QVERIFY(app.form->minimumHeight() >= 380);
        if (area.height() >= 600)
            QCOMPARE(app.form->minimumSize(), QSize(724, 534));
        const auto* timing = app.child<QWidget>(u"TimingArea"_s);
        // The timing area is mapped into the form's coordinates, so a child placed partly outside
        // the form fails this check even when its own rectangle looks fine.
        QVERIFY(app.form->rect().contains(QRect(timing->mapTo(app.form.get(), QPoint()), timing->size())));
        QVERIFY(app.child<QTableView>(u"SortGrid1"_s)->viewport()->height() >= 40); // two rows at least
    }

    // Values out of their range are brought into it when read, so the columns and the recording agree.
    void runsOtherThanOneAreTwo_data()
    {
        QTest::addColumn<QByteArray>("lauf");
        QTest::newRow("3") << QByteArray("3");
        QTest::newRow("0") << QByteArray("0");
        QTest::newRow("-1") << QByteArray("-1");
    }
    // Each row writes a Lauf value other than 1, and each must behave exactly like Lauf=2.
    void runsOtherThanOneAreTwo()
    {
        QFETCH(QByteArray, lauf);
        m_program->writeSettings(settingsWith("Lauf", lauf));
        FormDriver& app = start();
        QCOMPARE(app.table().headerText(Lauf1), u"Lauf1"_s);
        QVERIFY(!app.child<QTableView>(u"SortGrid1"_s)->isColumnHidden(Lauf2));
        // The same number twice: 45000 ticks show as 45,00 in the first run's column and 44000 as
        // 44,00 in the second, within one row.
        app.timeRun(u"1"_s, u"Anna"_s, u"90"_s, 45000);
        app.timeRun(u"1"_s, u"Anna"_s, u"90"_s, 44000);
        QCOMPARE(app.table().rowCount(), 1); // the second run joins the runner's row
        QCOMPARE(app.table().cell(0, Lauf1), u"45,00"_s);
        QCOMPARE(app.table().cell(0, Lauf2), u"44,00"_s);
    }

    void countdownWithinItsRange_data()
    {
        QTest::addColumn<QByteArray>("timer");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("upperRow");
        // 9999 s are 2 h 46 min 39 s; the row shows minutes and seconds.
        QTest::newRow("3000000") << QByteArray("3000000") << 9999 << u"463900"_s;
        QTest::newRow("largest int") << QByteArray("2147483647") << 9999 << u"463900"_s;
        // A negative countdown is read as 0, which hides the timer button and stops the test
        // before the clock part.
        QTest::newRow("negative") << QByteArray("-10") << 0 << u"000000"_s;
    }
    void countdownWithinItsRange()
    {
        QFETCH(QByteArray, timer);
        QFETCH(int, seconds);
        QFETCH(QString, upperRow);
        m_program->writeSettings(settingsWith("Timer", timer));
        FormDriver& app = start();
        QCOMPARE(app.form->raceClock().countdownLength(), seconds);
        QCOMPARE(app.button(u"bTimer"_s)->isVisible(), seconds > 0);
        QCOMPARE(app.upperDigits(), upperRow);
        if (seconds == 0)
            return;
        // One second after the countdown starts, 9999 becomes 9998 seconds, that is 46 min 38 s on
        // the row.
        app.key(Qt::Key_F4);
        app.ticks.advance(1000);
        QTRY_COMPARE(app.upperDigits(), u"463800"_s);
    }

    void negativeMonitorIsTheFirst()
    {
        m_program->writeSettings(settingsWith("Monitor", "-1"));
        FormDriver& app = start();
        // Alt+2 shows audience window 2; with Monitor=-1 read as 0 it opens on the first monitor,
        // and the value stays 0 after the window is hidden.
        app.key(Qt::Key_2, Qt::AltModifier);
        TFormMonitor2* two = app.form->displays().window2();
        QVERIFY(two->isVisible());
        QTest::keyClick(two, Qt::Key_Escape); // hides it on the first monitor
        QVERIFY(!two->isVisible());
        QCOMPARE(app.form->settings().monitor, 0);
    }

    void soundWrittenBackAsRead_data()
    {
        QTest::addColumn<QByteArray>("sound");
        QTest::addColumn<int>("written");
        QTest::newRow("off") << QByteArray("0") << 0;
        QTest::newRow("on") << QByteArray("1") << 1;
        // Any value other than 0 is read as sound on and written back as 1, so the settings file
        // is normalised on the first close.
        QTest::newRow("any other number is on") << QByteArray("-7") << 1;
    }
    void soundWrittenBackAsRead()
    {
        QFETCH(QByteArray, sound);
        QFETCH(int, written);
        m_program->writeSettings(settingsWith("Sound", sound));
        start();
        QVERIFY(requestClose());
        QCOMPARE(QSettings(files().settingsFile, QSettings::IniFormat).value(u"Sound"_s).toString(),
                 QString::number(written));
    }

    // Operators read the faces in sunlight: they are flat, in exactly these colours.
    void raceButtonsShowTheirExactColours()
    {
        FormDriver& app = start();
        // Buttons without a colour of their own must show exactly the palette's button face, so
        // any tint added to them fails the comparison.
        const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
        const QColor yellow(255, 255, 0), green(0, 128, 0), red(255, 0, 0), black(0, 0, 0);
        const QStringList buttons{u"bTimer"_s, u"bSTART"_s, u"bSTOP"_s, u"bRESET"_s, u"bElimineren"_s};
        const struct
        {
            int key;
            Qt::KeyboardModifiers modifiers;
            QList<QColor> faces; // in the order of the buttons above
        } states[] = {{0, {}, {yellow, green, face, face, face}},
                      {Qt::Key_F5, {}, {face, face, red, face, face}},
                      {Qt::Key_F9, {}, {face, face, face, black, face}},
                      {Qt::Key_0, Qt::AltModifier, {yellow, green, face, face, face}}};
        // The states are applied one after another: F5 starts the race, F9 stops it and Alt+0
        // returns to the first state's colours, so each expected row depends on the key presses
        // before it.
        for (const auto& state : states) {
            if (state.key)
                app.key(state.key, state.modifiers);
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                const QImage shown = app.button(buttons[i])->grab().toImage();
                // Above the caption, away from the edges.
                QCOMPARE(shown.pixelColor(shown.width() / 2, 7), state.faces[i]);
            }
        }
    }

    void messagesShowNamesAsPlainText()
    {
        QWidget window;
        WidgetDialogs dialogs(&window);
        const QString text = u"Der Schreibfehler der Datei: /tmp/<b>Tom & Jerry</b>.html"_s;
        QString shown;
        // Runs once the modal loop of showError is running; the text is taken only from a label
        // set to plain text, so a label that reads it as markup leaves it empty and fails the
        // comparison.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(DialogRun::openDialog());
            if (!box)
                return;
            const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
            shown = label && label->textFormat() == Qt::PlainText ? label->text() : QString();
            box->accept();
        });
        dialogs.showError(text);
        QCOMPARE(shown, text);
    }

    // A name typed in the open dialog is taken as given when such a file exists, also without an
    // extension; only a name that does not exist gets the default extension.
    void openDialogTakesTypedName_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("only the file without extension")
            << QStringList{u"startliste"_s} << u"startliste"_s << u"startliste"_s;
        QTest::newRow("the default extension added")
            << QStringList{u"startliste.txt"_s} << u"startliste"_s << u"startliste.txt"_s;
    }
    void openDialogTakesTypedName()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        // Each named file is created empty by opening it for writing; the QFile closes it at the
        // end of its scope.
        const QTemporaryDir folder;
        for (const QString& name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QWidget window;
        WidgetDialogs dialogs(&window);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(DialogRun::openDialog());
            auto* name = dialog ? dialog->findChild<QLineEdit*>(u"fileNameEdit"_s) : nullptr;
            if (!name)
                return;
            name->setText(folder.filePath(typed));
            // A refused name brings a message and leaves the dialog open: both are closed.
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->reject();
                QTimer::singleShot(0, dialog, &QDialog::reject);
            });
            QTest::keyClick(name, Qt::Key_Return);
        });
        const auto chosen = dialogs.askOpenFile(folder.path(), u"Textdatei (*.txt)"_s, u"txt"_s);
        // A rejected dialog gives no value, and value_or turns that into an empty path, which
        // never equals the expected file.
        QCOMPARE(chosen.value_or(QString()), folder.filePath(opened));
    }

    void standardDialogsSpeakGerman()
    {
        // Relies on the German default locale set in initTestCase to choose which translations are
        // installed.
        QVERIFY(installQtTranslations()); // the locale is German here
        const QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
        QCOMPARE(box.button(QDialogButtonBox::Save)->text(), u"Speichern"_s);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), u"&Öffnen"_s);
    }

    void barrierPortsAtStartUp()
    {
        m_program->writeSettings("Port1=1\nPort2=2\nAlg=0\n");
        // Only port 1 exists here, although the settings ask for 1 and 2; port 2 therefore falls
        // back to 0 and is written back as 0 when the window closes.
        FormDriver& app = start({1});
        auto* led1 = app.child<Led>(u"Led1"_s);
        auto* led2 = app.child<Led>(u"Led2"_s);
        QVERIFY(led1->isVisible());
        QVERIFY(!led1->isGreen());
        QCOMPARE(led1->toolTip(), u"START-LS gesperrt"_s);
        QCOMPARE(led1->y(), app.button(u"bSTART"_s)->y() + 12);
        QVERIFY(!led2->isVisible()); // port 2 is missing: single-barrier operation
        QCOMPARE(app.form->lightBarriers().portNumber(2), 0);

        QTest::mouseClick(led1, Qt::LeftButton);
        QVERIFY(led1->isGreen());
        QCOMPARE(led1->toolTip(), u"START-LS frei"_s);
        app.ticks.set(7000);
        // The clock's start is the tick the port reports, 6990, not the current 7000, so the time
        // between detection and handling is not added to the run.
        app.ports.openPort(1)->change(0x20, 6990); // the tick the watcher saw the runner at
        QCOMPARE(app.form->raceClock().state(), ClockState::Running);
        QCOMPARE(app.form->raceClock().StartTick(), 6990u);
        app.ticks.set(40000);
        app.key(Qt::Key_F9);
        QVERIFY(!led1->isGreen());

        // The device disappears at runtime: the LED hides without a message, and the close
        // afterwards needs its yes answer queued first.
        app.ports.openPort(1)->vanish();
        QTRY_VERIFY(!led1->isVisible());
        app.dialogs.yesNoAnswers = {true};
        QVERIFY(requestClose());
        QSettings stored(files().settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(u"Port1"_s).toInt(), 1);
        QCOMPARE(stored.value(u"Port2"_s).toInt(), 0);
    }

    // A port the operator can mend (no right to the device, another program holding it) is told once
    // per device and kind, naming the device and the remedy; other failures stay silent. A group is named
    // only where its members may read and write the device, root's never.
    void portRefusalsToldOncePerDeviceAndKind_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("deviceGroup");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("EACCES") << EACCES << QByteArray("dialout")
                                << QStringList{u"keine Berechtigung"_s, u"Gruppe „dialout“"_s,
                                               u"sudo adduser $USER dialout"_s, u"neu anmelden"_s};
        QTest::newRow("EACCES, root's group")
            << EACCES << QByteArray("root")
            << QStringList{u"die Rechte des Geräts verbieten es"_s, u"Besitzer: root"_s};
        QTest::newRow("EBUSY") << EBUSY << QByteArray("dialout")
                               << QStringList{u"belegt"_s, u"Programm beenden"_s};
        QTest::newRow("EAGAIN") << EAGAIN << QByteArray("dialout") << QStringList{u"belegt"_s};
        QTest::newRow("EIO: silent") << EIO << QByteArray("dialout") << QStringList{};
    }
    void portRefusalsToldOncePerDeviceAndKind()
    {
        QFETCH(int, error);
        QFETCH(QByteArray, deviceGroup);
        QFETCH(QStringList, expected);
        // A plain file in the program folder stands for the device, so its group and mode can be
        // set without real hardware.
        const QString device = m_program->path(u"ttyUSB-barrier"_s);
        writeFile(device, {});
        const group* owner = ::getgrnam(deviceGroup.constData());
        // Setting the group needs root or membership in that group; where neither holds, the test
        // is skipped instead of checking a message built for the wrong group.
        if (!owner || ::chown(QFile::encodeName(device).constData(), uid_t(-1), owner->gr_gid) != 0)
            QSKIP("the device's group can't be set here (it takes root)");
        QFile::setPermissions(device,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        m_program->writeSettings("Port1=5\nPort2=0\nAlg=0\n");
        m_driver = std::make_unique<FormDriver>();
        m_driver->ports.present = {5};
        // The driver makes opening port 5 fail with this errno, so the message is chosen from the
        // error alone.
        m_driver->ports.refusals = {{5, error}};
        m_driver->ports.devices.setDevice(5, device);
        m_driver->start(files());
        FormDriver& app = *m_driver;
        // Chosen again twice in the settings: the same device and kind are not told again.
        app.form->barrierPorts().applyChoice(PortChoice{5, 0}, 0, true);
        app.form->barrierPorts().applyChoice(PortChoice{5, 0}, 0, true);
        // Gives queued work from the choices a short moment to run before the messages are
        // counted.
        QTest::qWait(20);
        QVERIFY(!app.child<Led>(u"Led1"_s)->isVisible());
        if (expected.isEmpty()) {
            QVERIFY(app.dialogs.messages.isEmpty());
            return;
        }
        QCOMPARE(app.dialogs.messages.size(), 1);
        const QString message = app.dialogs.messages.front();
        QVERIFY2(message.contains(u"COM5 ("_s + device + u')'), qPrintable(message));
        for (const QString& part : expected)
            QVERIFY2(message.contains(part), qPrintable(message));
        if (deviceGroup == "root")
            QVERIFY2(!message.contains(u"Gruppe"_s), qPrintable(message));

        // The other kind on the same device is told too.
        app.ports.refusals = {{5, error == EACCES ? EBUSY : EACCES}};
        app.form->barrierPorts().applyChoice(PortChoice{5, 0}, 0, true);
        QTRY_COMPARE(app.dialogs.messages.size(), 2);
    }

    // A logout or shutdown (SIGTERM) ends the program as an accepted close, without the question:
    // backup and settings written, ports closed.
    void terminationEndsAsAnAcceptedClose()
    {
        m_program->writeSettings("Port1=1\nPort2=0\nAlg=0\n");
        FormDriver& app = start({1});
        // The signal reaches the form only through this connection to closeWithoutQuestion, so it
        // has to exist before raise is called.
        const TerminationRequest termination;
        connect(&termination, &TerminationRequest::requested, app.form.get(),
                &TFormMain::closeWithoutQuestion);
        app.timeRun(u"7"_s, u"Zenzi"_s, u"40"_s, 41000);
        app.child<QLineEdit>(u"eZeile"_s)->setText(u"Nachtrennen"_s);
        QVERIFY(app.ports.openPort(1));
        // Removing the backup first means the runner found in it afterwards can only come from the
        // close caused by the signal.
        QFile::remove(files().BackupFilePath());

        // raise delivers SIGTERM to the test process itself, standing in for a logout or shutdown.
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_VERIFY(!app.form->isVisible());
        QVERIFY(app.dialogs.questions.isEmpty());
        QVERIFY(app.dialogs.messages.isEmpty());
        QVERIFY(readFile(files().BackupFilePath()).contains("\tZenzi\t"));
        QSettings stored(files().settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(u"Zeile"_s).toString(), u"Nachtrennen"_s);
        QVERIFY(!app.ports.openPort(1));
    }

    void unreadableBackupIsReported()
    {
        // A folder with the backup's name can't be read as a file, which must give exactly one
        // message naming the backup.
        QDir().mkpath(files().BackupFilePath()); // a folder where the file should be
        FormDriver& app = start();
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY(app.dialogs.messages.front().contains(u"Sicherungsdatei"_s));
    }

    void closeAsksWhileRunningOrChanged()
    {
        FormDriver& app = start();
        app.enterRunner(u"3"_s, u"Vroni"_s, u"30"_s);
        app.key(Qt::Key_F5);
        // Each queued answer is used by one question; a no keeps the window open and the clock
        // running.
        app.dialogs.yesNoAnswers = {false};
        QVERIFY(!requestClose());
        QCOMPARE(app.dialogs.questions, QStringList{u"Beenden?"_s});
        QCOMPARE(app.form->raceClock().state(), ClockState::Running);
        QVERIFY(app.form->isVisible());

        // 31000 ticks run past the runner's given 30 seconds before F9 stops the clock and Alt+0
        // resets it.
        app.ticks.advance(31000);
        app.key(Qt::Key_F9);
        app.key(Qt::Key_0, Qt::AltModifier);
        app.dialogs.yesNoAnswers = {false};
        QVERIFY(!requestClose()); // the clock is off, but the protocol has changed
        // The questions accumulate: two refusals mean two entries, and the yes below adds a third
        // before the close goes through.
        QCOMPARE(app.dialogs.questions.size(), 2);

        app.dialogs.yesNoAnswers = {true};
        QVERIFY(requestClose());
        QVERIFY(readFile(files().BackupFilePath()).contains("\tVroni\t"));
        QSettings stored(files().settingsFile, QSettings::IniFormat);
        // Thirteen keys, the same set settingsWith builds, and Lauf is stored as 2 because no
        // settings file existed before.
        QCOMPARE(stored.childKeys().size(), 13);
        QCOMPARE(stored.value(u"Lauf"_s).toInt(), 2);
        QCOMPARE(stored.value(u"Width"_s).toInt(), 724);
        // The live page's group beside them: off, on its default port.
        stored.beginGroup(u"Live"_s);
        QCOMPARE(stored.childKeys(), (QStringList{u"Ein"_s, u"Port"_s}));
        QCOMPARE(stored.value(u"Ein"_s).toInt(), 0);
        QCOMPARE(stored.value(u"Port"_s).toInt(), 8080);
    }

    void restartShowsTheSameProtocolAndSettings()
    {
        // A window of the offscreen screen's width with its frame around: it fits.
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=780\nHeight=560\nSound=1\n"
                                 "Monitor=0\nFilterInd=3\nZeile=\nTimer=10\nLauf=1\n");
        {
            FormDriver& app = start();
            app.child<QLineEdit>(u"eZeile"_s)->setText(u"Gaudirennen, Lofer"_s);
            // 44500 ticks give 44,50 against a given 45, a difference of 0,50; Berta's 45,10 is
            // only 0,10 off, so after the restart she ranks first.
            app.timeRun(u"1"_s, u"Anna Größl"_s, u"45"_s, 44500);
            // The backup holds the run as soon as it is stopped.
            QVERIFY(readFile(files().BackupFilePath()).contains("\tAnna Gr\xF6\xDFl\t"));
            app.timeRun(u"2"_s, u"Berta"_s, u"45"_s, 45100);
            app.dialogs.yesNoAnswers = {true};
            QVERIFY(requestClose());
        }
        FormDriver& again = start();
        QCOMPARE(again.table().rowCount(), 2);
        QCOMPARE(again.table().cell(0, Laeufer), u"Berta"_s);
        QCOMPARE(again.table().cell(1, Laeufer), u"Anna Größl"_s);
        QCOMPARE(again.table().headerText(Lauf1), u"Lauf"_s);
        QCOMPARE(again.child<QLineEdit>(u"eZeile"_s)->text(), u"Gaudirennen, Lofer"_s);
        QCOMPARE(again.form->size(), QSize(780, 560));
        QCOMPARE(again.form->settings().filterInd, 3);
        // The loaded protocol and settings count as unchanged, so no answer needs to be queued for
        // this close.
        QVERIFY(requestClose()); // nothing changed since the start
    }

    void newProtocolAsksFirst()
    {
        writeFile(files().BackupFilePath(), TwoRunners);
        FormDriver& app = start();
        auto* sbCLS = app.child<QToolButton>(u"sbCLS"_s);
        app.dialogs.yesNoAnswers = {false};
        QTest::mouseClick(sbCLS, Qt::LeftButton);
        QCOMPARE(app.dialogs.questions,
                 QStringList{u"Haben Sie das Protokoll gespeichert und/oder wollen Sie ein Neues öffnen?"_s});
        QCOMPARE(app.table().rowCount(), 2);
        app.dialogs.yesNoAnswers = {true};
        QTest::mouseClick(sbCLS, Qt::LeftButton);
        // A new protocol keeps one empty row for input and clears the fastest-run digits, and
        // there is nothing left to clear or save.
        QCOMPARE(app.table().rowCount(), 1);
        QVERIFY(app.table().isRowEmpty(0));
        QCOMPARE(app.lowerDigits(), u"000000"_s);
        QVERIFY(!sbCLS->isEnabled());
        QVERIFY(!app.child<QToolButton>(u"sbSave"_s)->isEnabled());
        // The backup follows at once: the header line alone.
        const QByteArray headerAlone(
            "Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n");
        QCOMPARE(readFile(files().BackupFilePath()), headerAlone);
        QVERIFY(requestClose());
        // The close writes the backup again, but its content stays the header line alone.
        QCOMPARE(readFile(files().BackupFilePath()), headerAlone);
    }

    void openProtocol()
    {
        FormDriver& app = start();
        app.timeRun(u"1"_s, u"Bleibt"_s, u"45"_s, 44500);
        auto* sbLoad = app.child<QToolButton>(u"sbLoad"_s);
        // A file that does not exist brings one message and leaves the table the operator already
        // has.
        app.dialogs.openAnswers = {m_program->path(u"missing.txt"_s)};
        QTest::mouseClick(sbLoad, Qt::LeftButton);
        QCOMPARE(app.table().cell(0, Laeufer), u"Bleibt"_s); // what the operator has stays
        QCOMPARE(app.dialogs.messages.size(), 1);

        writeFile(m_program->path(u"saved.txt"_s), TwoRunners);
        app.dialogs.openAnswers = {m_program->path(u"saved.txt"_s)};
        QTest::mouseClick(sbLoad, Qt::LeftButton);
        QCOMPARE(app.table().rowCount(), 2);
        QCOMPARE(app.table().cell(0, Laeufer), u"Genau"_s);
    }

    void saveAsWritesTheTextKindAndRemembersTheKind()
    {
        FormDriver& app = start();
        app.timeRun(u"1"_s, u"Anna"_s, u"45"_s, 44500);
        auto* sbSave = app.child<QToolButton>(u"sbSave"_s);
        const QString exported = m_program->path(u"export.csv"_s);
        const QString text = m_program->path(u"protokoll.txt"_s);
        // Three saves: an export chosen as kind 1, a text file as kind 4, then a cancelled dialog
        // given by nullopt.
        app.dialogs.saveAnswers = {OperatorDialogs::SaveChoice{exported, 1},
                                   OperatorDialogs::SaveChoice{text, 4}, std::nullopt};
        QTest::mouseClick(sbSave, Qt::LeftButton);
        QTest::mouseClick(sbSave, Qt::LeftButton);
        QTest::mouseClick(sbSave, Qt::LeftButton);
        // Each dialog offers the kind chosen last: first the stored FilterInd 2, then 1, then 4;
        // the remembered 4 survives the cancelled third save.
        QCOMPARE(app.dialogs.offeredKindIndexes, (QList<int>{2, 1, 4}));
        QVERIFY(readFile(exported).startsWith("Platz;Nr.;")); // kind 1: the table dump
        QVERIFY(readFile(text).contains("\tAnna\t"));
        QCOMPARE(app.form->settings().filterInd, 4);
    }

    void helpPage()
    {
        UrlRecorder recorder;
        // The handler is process-wide, so it is removed at the end; otherwise later tests would
        // send file URLs to a recorder that no longer exists.
        QDesktopServices::setUrlHandler(u"file"_s, &recorder, "open");
        FormDriver& app = start();
        app.key(Qt::Key_F1);
        // Without a help file next to the program, F1 shows a message instead of opening anything.
        QCOMPARE(app.dialogs.messages.size(), 1); // no page beside this program
        writeFile(files().helpFile(), "<html lang=\"de\"></html>");
        QTest::mouseClick(app.child<QToolButton>(u"bHelp"_s), Qt::LeftButton);
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(files().helpFile())});
        QDesktopServices::unsetUrlHandler(u"file"_s);
    }

    void yesNoDialogAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("yes");
        // Enter answers no because the focus starts on the no button, which the timer records in
        // nein before answering.
        QTest::newRow("Enter answers no") << u"enter"_s << false;
        QTest::newRow("Esc answers no") << u"escape"_s << false;
        QTest::newRow("Ja answers yes") << u"ja"_s << true;
    }
    void yesNoDialogAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, yes);
        TFDlgYesNo dialog;
        bool nein = false;
        bool plain = false;
        // A question may name a runner: shown as it is, never read as markup.
        const QString question = u"Der Lauf von <b>Max</b> & Co läuft seit 10:00. Fortsetzen?"_s;
        QTimer::singleShot(0, &dialog, [&] {
            auto* no = dialog.findChild<QPushButton*>(u"no"_s);
            nein = dialog.focusWidget() == no;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                plain = plain || (label->text() == question && label->textFormat() == Qt::PlainText);
            if (answer == u"enter")
                QTest::keyClick(&dialog, Qt::Key_Return);
            else if (answer == u"escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.findChild<QPushButton*>(u"yes"_s), Qt::LeftButton);
        });
        QCOMPARE(dialog.ask(question), yes);
        QVERIFY(nein);
        QVERIFY(plain);
        QCOMPARE(dialog.question(), question);
        // The dialog's title is the application's name, not text from the question.
        QCOMPARE(dialog.windowTitle(), QCoreApplication::applicationName());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
