// Run twice by ctest: with one monitor (oneMonitor…) and with two (twoMonitors…), each time on the
// offscreen platform with its own screen list.
#include "app/formdriver.h"
#include "app/livefeed.h"
#include "display/audiencedisplays.h"
#include "display/tformmonitor1.h"
#include "display/tformmonitor2.h"
#include "display/tformmonitor3.h"
#include "display/tformmonitor4.h"
#include "freeport.h"
#include "live/liveqrcode.h"
#include "qrreader.h"
#include "temporaryprogram.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A QR code as a window shows it: the square its dark modules cover, and the pixels per module that the
// top-left finder pattern's upper edge (seven modules) gives; 0 when they are not whole.
struct DrawnCode
{
    QRect dark;
    int pixelsPerModule = 0;
};

DrawnCode drawnCode(QWidget* window, const QWidget* code)
{
    const QImage shown = window->grab().toImage();
    const QRect area(code->mapTo(window, QPoint()), code->size());
    const auto isDark = [&](int x, int y) { return qGray(shown.pixel(x, y)) < 128; };
    DrawnCode drawn;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isDark(x, y))
                drawn.dark |= QRect(x, y, 1, 1);
        }
    }
    int run = 0;
    while (drawn.dark.isValid() && isDark(drawn.dark.left() + run, drawn.dark.top()))
        ++run;
    drawn.pixelsPerModule = run % 7 == 0 ? run / 7 : 0;
    return drawn;
}

} // namespace

class TestAudienceWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_driver;

    FormDriver& start(int monitor, const QByteArray& more = {})
    {
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=10\nTop=10\nWidth=724\nHeight=534\nSound=0\n"
                                 "Monitor=" +
                                 QByteArray::number(monitor) + "\nFilterInd=2\nZeile=Gaudirennen\n" + more);
        m_driver = std::make_unique<FormDriver>();
        m_driver->start(m_program->files());
        return *m_driver;
    }
    AudienceDisplays& displays() { return m_driver->form->displays(); }
    // Keys as the operator gives them to whatever window is active.
    void keyTo(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { m_program = std::make_unique<TemporaryProgram>(); }
    void cleanup()
    {
        m_driver.reset();
        m_program.reset();
    }

    void twoMonitorsWindowOneOnTheAudienceMonitor()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        FormDriver& app = start(1);
        QVERIFY(app.child<QToolButton>(u"bMon2"_s)->isEnabled());
        TFormMonitor1* one = displays().window1();
        QVERIFY(one->isVisible());
        QCOMPARE(one->geometry(), QRect(1920, 0, 1280, 1024));
        QCOMPARE(one->findChild<QLabel*>(u"NameBest"_s)->isVisible(), false); // no best time yet
        QVERIFY(!displays().window2()->isVisible());
        QVERIFY(!displays().window3()->isVisible());

        keyTo(one, Qt::Key_Escape); // Esc does nothing on the audience monitor
        QVERIFY(one->isVisible());

        keyTo(one, Qt::Key_3, Qt::AltModifier);
        QVERIFY(!one->isVisible());
        TFormMonitor3* three = displays().window3();
        QVERIFY(three->isVisible());
        QCOMPARE(three->geometry(), QRect(1920, 0, 1280, 1024));
        keyTo(three, Qt::Key_Escape);
        QVERIFY(three->isVisible());

        keyTo(three, Qt::Key_2, Qt::AltModifier);
        TFormMonitor2* two = displays().window2();
        QVERIFY(two->isVisible());
        QVERIFY(!three->isVisible());
        QCOMPARE(two->geometry(), QRect(1920, 0, 1280, 1024));
        QCOMPARE(qRound(two->DisplayScale() * 1000), qRound(768.0 / 201 * 1000));

        // Closing the main window ends the program, also with an audience window on view.
        QVERIFY(app.form->close());
        QVERIFY(!two->isVisible());
    }

    void twoMonitorsRunShownOnWindowTwo()
    {
        FormDriver& app = start(1);
        keyTo(app.form.get(), Qt::Key_2, Qt::AltModifier);
        TFormMonitor2* two = displays().window2();
        QVERIFY(two->isVisible());
        const auto digits = [two] {
            QString values;
            for (int number = 3; number <= 8; ++number)
                values +=
                    QString::number(two->findChild<SevenSegmentDigit*>(u"Digit%1"_s.arg(number))->value());
            return values;
        };
        QCOMPARE(digits(), u"001000"_s); // the armed countdown
        QCOMPARE(two->findChild<SevenSegmentDigit*>(u"Digit6"_s)->colour(), QColor(255, 0, 0));
        app.enterRunner(u"4"_s, u"Resi"_s, u"60"_s);
        app.child<QLineEdit>(u"eName"_s)->setFocus();
        keyTo(two, Qt::Key_F5); // the short-cuts act in the audience window too
        QCOMPARE(app.form->raceClock().state(), ClockState::Running);
        app.ticks.advance(61230);
        QTRY_COMPARE(digits(), u"010123"_s);
        QCOMPARE(two->findChild<SevenSegmentDigit*>(u"Digit6"_s)->colour(), QColor(255, 255, 255));
        keyTo(two, Qt::Key_F9);
        QCOMPARE(app.table().cell(0, ProtocolColumn::Lauf1), u"1.01,23"_s);
    }

    void twoMonitorsTopTenAllTableBlue()
    {
        FormDriver& app = start(1);
        keyTo(app.form.get(), Qt::Key_3, Qt::AltModifier);
        TFormMonitor3* three = displays().window3();
        QVERIFY(three->isVisible());
        const auto* table = three->findChild<QTableView*>(u"SortGrid1"_s);
        const QRect area = table->geometry();
        const int rowsEnd = table->rowViewportPosition(9) + table->rowHeight(9);
        const int columnsEnd = table->columnViewportPosition(4) + table->columnWidth(4);
        // 1024 px leave 4 px below the ten rows and 2 px right of the columns.
        QCOMPARE(area.height() - rowsEnd, 4);
        QCOMPARE(area.width() - columnsEnd, 2);
        const QImage shown = three->grab().toImage();
        const QColor tableBlue(153, 204, 255);
        for (int x = columnsEnd; x < area.width(); ++x) {
            for (int y : {0, area.height() / 2, rowsEnd - 1})
                QCOMPARE(shown.pixelColor(area.topLeft() + QPoint(x, y)), tableBlue);
        }
        for (int y = rowsEnd; y < area.height(); ++y) {
            for (int x : {0, area.width() / 2, area.width() - 1})
                QCOMPARE(shown.pixelColor(area.topLeft() + QPoint(x, y)), tableBlue);
        }
    }

    // Window 1 shown first on the operator's monitor shows the runner it was given.
    void oneMonitorWindowOneShowsTheRunnerAtFirstShow()
    {
        FormDriver& app = start(0);
        auto* name = app.child<QLineEdit>(u"eName"_s);
        name->setText(u"Resi"_s);
        Q_EMIT name->editingFinished();
        TFormMonitor1* one = displays().window1();
        QVERIFY(!one->isVisible());
        keyTo(app.form.get(), Qt::Key_1, Qt::AltModifier);
        QVERIFY(one->isVisible());
        const auto* current = one->findChild<QLabel*>(u"NameCurrent"_s);
        QCOMPARE(current->text(), u" Resi "_s);
        QVERIFY(current->width() > 0);
        // A real change of size lays the window out again and empties the box until the next refresh.
        one->resize(one->width() / 2, one->height() / 2);
        QCOMPARE(current->text(), QString());
    }

    void oneMonitorModeTwoCoversTheOperator()
    {
        QCOMPARE(QGuiApplication::screens().size(), 1);
        FormDriver& app = start(1); // a stored monitor 1 falls back to 0 on one monitor
        QCOMPARE(displays().state().monitor, 0);
        QVERIFY(!app.child<QToolButton>(u"bMon2"_s)->isEnabled());
        QVERIFY(!displays().window1()->isVisible());

        keyTo(app.form.get(), Qt::Key_2, Qt::AltModifier);
        TFormMonitor2* two = displays().window2();
        QVERIFY(two->isVisible());
        QCOMPARE(two->geometry(), QGuiApplication::primaryScreen()->geometry());

        app.enterRunner(u"8"_s, u"Loisl"_s, u"30"_s);
        keyTo(two, Qt::Key_F5);
        app.ticks.advance(29000);
        keyTo(two, Qt::Key_F9);
        QCOMPARE(app.form->raceClock().state(), ClockState::Stopped);
        QCOMPARE(app.table().cell(0, ProtocolColumn::Laeufer), u"Loisl"_s);
        keyTo(two, Qt::Key_Escape);
        QVERIFY(!two->isVisible());
    }

    // Alt+4 shows the view "Live-Seite" as the other views: on the only monitor it covers the operator's
    // window, the race keys act in it and Esc hides it. The page is off at a fresh start: it says so.
    void oneMonitorLiveViewCoversTheOperator()
    {
        FormDriver& app = start(0);
        keyTo(app.form.get(), Qt::Key_4, Qt::AltModifier);
        TFormMonitor4* four = displays().window4();
        QVERIFY(four->isVisible());
        QCOMPARE(four->geometry(), QGuiApplication::primaryScreen()->geometry());
        const auto* off = four->findChild<QLabel*>(u"LabelLiveOff"_s);
        QVERIFY(off->isVisible());
        QCOMPARE(off->text(), u"Die Live-Seite ist aus."_s);
        QVERIFY(four->findChild<QLabel*>(u"ImageLiveCode"_s)->isHidden());

        app.enterRunner(u"8"_s, u"Loisl"_s, u"30"_s);
        keyTo(four, Qt::Key_F5);
        app.ticks.advance(29000);
        keyTo(four, Qt::Key_F9);
        QCOMPARE(app.table().cell(0, ProtocolColumn::Laeufer), u"Loisl"_s);
        keyTo(four, Qt::Key_Escape);
        QVERIFY(!four->isVisible());
    }

    // On the audience monitor the crowd scans the code: in window 2's white band in whole pixels per
    // module, as large as the band allows with a module of white above and below it; in the view
    // "Live-Seite" over more than a third of the height, with the address under it. Turned off, the
    // view says so instead.
    void liveCodesOnTheAudienceMonitors_data()
    {
        QTest::addColumn<int>("monitor");
        QTest::addColumn<int>("leastPixels");
        QTest::newRow("1920 × 1080") << 1 << 5;
        QTest::newRow("1280 × 720") << 2 << 3;
    }
    void liveCodesOnTheAudienceMonitors()
    {
        QFETCH(int, monitor);
        QFETCH(int, leastPixels);
        const quint16 port = freePort();
        FormDriver& app = start(monitor, "[Live]\nEin=1\nPort=" + QByteArray::number(port) + "\n");
        // A home router's longest kind of address.
        app.form->live().addresses().setSource([] {
            return QList<LiveAddress::Candidate>{{u"wlan0"_s, QHostAddress(u"192.168.178.123"_s)}};
        });
        const QString address = u"http://192.168.178.123:%1/"_s.arg(port);
        const int modules = LiveQrCode(address).modules();
        const QRect screen = QGuiApplication::screens()[monitor]->geometry();

        keyTo(app.form.get(), Qt::Key_2, Qt::AltModifier);
        TFormMonitor2* two = displays().window2();
        QVERIFY(QTest::qWaitForWindowExposed(two));
        QCOMPARE(two->geometry(), screen);
        QCOMPARE(readQrCode(two->grab().toImage()), address);
        const QWidget* band = two->findChild<QWidget*>(u"PanelDate"_s);
        const DrawnCode small = drawnCode(two, band->findChild<QWidget*>(u"ImageLiveCode"_s));
        QVERIFY2(small.pixelsPerModule >= leastPixels, qPrintable(QString::number(small.pixelsPerModule)));
        QCOMPARE(small.dark.width(), modules * small.pixelsPerModule);
        const int module = small.pixelsPerModule;
        QVERIFY(QRect(band->mapTo(two, QPoint()), band->size())
                    .adjusted(0, module, 0, -module)
                    .contains(small.dark));

        keyTo(two, Qt::Key_4, Qt::AltModifier);
        TFormMonitor4* four = displays().window4();
        QVERIFY(QTest::qWaitForWindowExposed(four));
        QVERIFY(!two->isVisible());
        QCOMPARE(four->geometry(), screen);
        QCOMPARE(readQrCode(four->grab().toImage()), address);
        auto* code = four->findChild<QLabel*>(u"ImageLiveCode"_s);
        const DrawnCode large = drawnCode(four, code);
        QVERIFY2(large.dark.height() >= screen.height() / 3,
                 qPrintable(QString::number(large.dark.height())));
        QCOMPARE(large.dark.width(), modules * large.pixelsPerModule);
        QCOMPARE(four->findChild<QLabel*>(u"LabelLiveAddress"_s)->text(), address);
        keyTo(four, Qt::Key_Escape); // nothing on the audience monitor
        QVERIFY(four->isVisible());

        app.form->live().apply(false, port);
        QVERIFY(four->findChild<QLabel*>(u"LabelLiveOff"_s)->isVisible());
        QVERIFY(code->isHidden());
        QCOMPARE(readQrCode(four->grab().toImage()), QString());

        keyTo(four, Qt::Key_1, Qt::AltModifier);
        QVERIFY(!four->isVisible());
        QVERIFY(displays().window1()->isVisible());
    }

    void oneMonitorRefreshShowsTheRace()
    {
        FormDriver& app = start(0);
        app.timeRun(u"1"_s, u"Anna"_s, u"45"_s, 44500);
        displays().mModus1Click(1);
        TFormMonitor1* one = displays().window1();
        QVERIFY(one->isVisible());
        QCOMPARE(one->findChild<QLabel*>(u"TimeBest"_s)->text(), u"44,50"_s);
        QCOMPARE(one->findChild<QLabel*>(u"NameBest"_s)->text(), u" 1. Anna "_s);
        // The armed countdown after RESET leaves the last run's time standing.
        QCOMPARE(one->findChild<QLabel*>(u"TimeCurrent"_s)->text(), u"44,50"_s);
        // The name reaches the audience when the operator leaves the field.
        auto* name = app.child<QLineEdit>(u"eName"_s);
        name->setText(u"Berta"_s);
        Q_EMIT name->editingFinished();
        QCOMPARE(one->findChild<QLabel*>(u"NameCurrent"_s)->text(), u" Berta "_s);
    }

    void oneMonitorNamesShownAsPlainText()
    {
        FormDriver& app = start(0);
        const QString name = u"<b>Anna</b> & <img src=x>"_s;
        app.child<QLineEdit>(u"eZeile"_s)->setText(u"<i>Cup</i>"_s);
        app.timeRun(u"1"_s, name, u"45"_s, 44500);
        app.child<QLineEdit>(u"eName"_s)->setText(name);
        app.form->RefreshDisplays();
        int shown = 0;
        for (QWidget* window :
             {static_cast<QWidget*>(displays().window1()), static_cast<QWidget*>(displays().window2())}) {
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (!label->text().contains(u'<'))
                    continue;
                ++shown;
                QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
            }
        }
        QVERIFY(shown >= 3); // window 1's runner and best runner, window 2's runner
    }
};

QTEST_MAIN(TestAudienceWindows)
#include "tst_audiencewindows.moc"
