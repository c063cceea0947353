// The live page as the program serves it: off at a fresh start, on from the settings, following the race.
#include "app/livecodebutton.h"
#include "app/livefeed.h"
#include "display/audiencedisplays.h"
#include "display/tformmonitor2.h"
#include "qrreader.h"
#include "formdriver.h"
#include "freeport.h"
#include "temporaryprogram.h"

#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// The whole answer to a GET, as a phone's browser receives it.
QByteArray get(quint16 port, const QByteArray& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: quendrel\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

} // namespace

class TestLivePage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_driver;

    FormDriver& start(const QByteArray& live)
    {
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=724\nHeight=534\nSound=0\n"
                                 "Monitor=0\nFilterInd=2\nZeile=Gaudirennen\nTimer=0\nLauf=1\n" +
                                 live);
        m_driver = std::make_unique<FormDriver>();
        m_driver->start(m_program->files());
        return *m_driver;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { m_program = std::make_unique<TemporaryProgram>(); }
    void cleanup()
    {
        m_driver.reset();
        m_program.reset();
    }

    void offByDefault()
    {
        FormDriver& app = start({});
        QVERIFY(!app.form->live().isServing());
        QVERIFY(app.form->live().address().isEmpty());
        QVERIFY(app.child<LiveCodeButton>(u"bLive"_s)->isHidden());
    }

    // While the page is on, its address is a code in the header (large after a click) and in the logo
    // band of audience window 2, beside the logo; off, both are gone.
    void codesShowTheAddress()
    {
        const quint16 port = freePort();
        FormDriver& app = start("[Live]\nEin=1\nPort=" + QByteArray::number(port) + "\n");
        const QString address = app.form->live().address();
        QVERIFY2(address.startsWith(u"http://"_s) && address.endsWith(u":%1/"_s.arg(port)), qPrintable(address));

        auto* button = app.child<LiveCodeButton>(u"bLive"_s);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->largeCode() && button->largeCode()->isVisible());
        QCOMPARE(readQrCode(button->largeCode()->grab().toImage()), address);
        QTest::keyClick(button->largeCode(), Qt::Key_Escape);
        QTRY_VERIFY(!button->largeCode());

        app.form->displays().mModus1Click(2);
        TFormMonitor2* window2 = app.form->displays().window2();
        QVERIFY(QTest::qWaitForWindowExposed(window2));
        QCOMPARE(readQrCode(window2->grab().toImage()), address);
        auto* code = window2->findChild<QWidget*>(u"ImageLiveCode"_s);
        const QWidget* band = code->parentWidget();
        const QWidget* logo = band->findChild<QWidget*>(u"Image1"_s);
        QVERIFY(band->rect().contains(code->geometry()));
        QVERIFY(!code->geometry().intersects(logo->geometry()));

        app.form->live().apply(false, port);
        QVERIFY(button->isHidden());
        QVERIFY(code->isHidden());
    }

    // On from the settings file: the page and the data follow every run.
    void followsTheRace()
    {
        const quint16 port = freePort();
        FormDriver& app = start("[Live]\nEin=1\nPort=" + QByteArray::number(port) + "\n");
        QVERIFY(app.form->live().isServing());
        // The page is written on a thread of its own, soon after the change.
        QTRY_VERIFY(get(port, "/").startsWith("HTTP/1.1 200"));
        QVERIFY(get(port, "/").contains("<h1 id=\"titel\">Gaudirennen</h1>"));
        app.timeRun(u"7"_s, u"Sepp <b>"_s, u"45"_s, 44500);
        QTRY_VERIFY(get(port, "/ergebnisse.json").contains("\"Sepp <b>\""));
        QVERIFY(get(port, "/").contains("Sepp &lt;b&gt;"));
        QVERIFY(app.dialogs.messages.isEmpty());
        // The icon browsers ask for by themselves is the program's.
        const QByteArray icon = get(port, "/favicon.ico");
        QVERIFY(icon.startsWith("HTTP/1.1 200"));
        QVERIFY(icon.contains("Content-Type: image/svg+xml"));
        QVERIFY(icon.contains("<svg"));
    }

    // A port another program holds is told once, with the port; timing goes on.
    void takenPortIsToldOnce()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::Any, 0));
        FormDriver& app = start("[Live]\nEin=1\nPort=" + QByteArray::number(other.serverPort()) + "\n");
        QVERIFY(!app.form->live().isServing());
        QCOMPARE(app.dialogs.messages.size(), 1);
        QVERIFY2(app.dialogs.messages[0].contains(QString::number(other.serverPort())),
                 qPrintable(app.dialogs.messages[0]));
        app.form->live().apply(true, other.serverPort());
        QCOMPARE(app.dialogs.messages.size(), 1);
        app.timeRun(u"7"_s, u"Sepp"_s, u"45"_s, 44500);
        QCOMPARE(app.table().cell(0, ProtocolColumn::Laeufer), u"Sepp"_s);
    }
};

QTEST_MAIN(TestLivePage)
#include "tst_livepage.moc"
