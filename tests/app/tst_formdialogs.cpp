#include "formdriver.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"
#include "ui/dialogrun.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

// The race commands act while any dialog or question of the program is open, with the tick of the key
// or the press: the dialog stays open meanwhile, and input for the window behind is held back.
class TestFormDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_app;

    // Opens the dialog as the operator does; "check" chooses a start list with a problem row in the open
    // dialog, which brings up its check.
    void open(const QString& opener)
    {
        if (opener == u"close")
            m_app->form->close();
        else if (opener == u"check")
            chooseStartList();
        else
            QTest::mouseClick(m_app->child<QToolButton>(opener), Qt::LeftButton);
    }
    void chooseStartList()
    {
        const QString path = m_program->files().programDir + u"/meldeliste.txt"_s;
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Nr.\tName\tVerein\tVorgabe\r\n8\tAnna\tUnken\tfehlt\r\n");
        list.close();
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* files = qobject_cast<QFileDialog*>(DialogRun::openDialog());
            if (!files || !files->isVisible())
                return;
            answer.stop();
            files->selectFile(path);
            static_cast<QDialog*>(files)->accept(); // QFileDialog hides it
        });
        answer.start(0);
        QTest::mouseClick(m_app->child<QToolButton>(u"bDB"_s), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QApplication::setApplicationName(u"Quendrel"_s);
    }
    void init()
    {
        m_program = std::make_unique<TemporaryProgram>();
        m_app = std::make_unique<FormDriver>();
        m_app->start(m_program->files(), true);
    }
    void cleanup()
    {
        if (m_app->form)
            m_app->form->closeWithoutQuestion();
        m_app.reset();
        m_program.reset();
    }

    void raceCommandsThroughEveryDialog_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("dialogName"); // the dialog to act in; empty: the first one
        QTest::newRow("Protokoll drucken") << u"sbPrint"_s << QString();
        QTest::newRow("Speichern als") << u"sbSave"_s << QString();
        QTest::newRow("Protokoll öffnen") << u"sbLoad"_s << QString();
        QTest::newRow("Startliste öffnen") << u"bDB"_s << QString();
        QTest::newRow("Startliste prüfen") << u"check"_s << u"StartListCheckDialog"_s;
        QTest::newRow("Neu") << u"sbCLS"_s << QString();
        QTest::newRow("closing the window") << u"close"_s << QString();
    }
    void raceCommandsThroughEveryDialog()
    {
        QFETCH(QString, opener);
        QFETCH(QString, dialogName);
        FormDriver& app = *m_app;
        app.timeRun(u"1"_s, u"Erste"_s, u"2"_s, 2100); // the protocol has places: every command is on
        app.enterRunner(u"5"_s, u"Günther Möß"_s, u"1,80"_s);
        app.key(Qt::Key_F5);
        const std::uint32_t started = app.ticks.now();
        RaceClock& clock = app.form->raceClock();

        bool acted = false;
        QTimer whileOpen;
        connect(&whileOpen, &QTimer::timeout, this, [&] {
            QDialog* dialog = DialogRun::openDialog();
            if (!dialog || !dialog->isVisible() || !QTest::qWaitForWindowActive(dialog))
                return;
            if (!dialogName.isEmpty() && dialog->objectName() != dialogName)
                return;
            whileOpen.stop();
            const auto act = [&] {
                app.ticks.advance(1800);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
                QCOMPARE(clock.state(), ClockState::Stopped);
                QVERIFY(dialog->isVisible());
                // Other input for the window behind is held back.
                auto* name = app.child<QLineEdit>(u"eName"_s);
                QTest::keyClicks(name, u"x"_s);
                QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
                QCOMPARE(name->text(), u"Günther Möß"_s);
                QVERIFY(app.table().findRow(Nr, u"5"_s) >= 0);
                app.ticks.advance(3000);
                QTest::mousePress(app.button(u"bRESET"_s), Qt::LeftButton);
                QCOMPARE(clock.state(), ClockState::Ready);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
                QCOMPARE(clock.state(), ClockState::Running);
                QCOMPARE(clock.StartTick(), started + 4800);
                QVERIFY(dialog->isVisible());
                QCOMPARE(DialogRun::openDialog(), dialog);
                acted = true;
            };
            act();
            dialog->reject();
        });
        whileOpen.start(0);
        open(opener);
        QVERIFY(acted);
        QVERIFY(app.form->isVisible()); // "Beenden?" answered no

        const int row = app.table().findRow(Nr, u"5"_s);
        QVERIFY(row >= 0);
        QCOMPARE(app.table().cell(row, Lauf1), u"1,80"_s);
        const QList<TapeLine> stops = m_app->tapeLines(u"STOPP"_s);
        QCOMPARE(stops.size(), 2);
        QCOMPARE(stops.last().tick, started + 1800);
        QCOMPARE(stops.last().data.value(0), u"1,80"_s);
        QVERIFY(m_app->backup().contains("5\tG\xFCnther M\xF6\xDF\tKirchberg\t1,80\t1,80\t"));
        QVERIFY(m_app->tapeLines(u"STARTLISTE"_s).isEmpty()); // each dialog was cancelled
    }

    // The settings dialog opens at rest; a start meanwhile (a key, as a barrier may) starts the run, and
    // the dialog stays for the operator to finish or cancel.
    void startWhileTheSettingsAreOpen()
    {
        FormDriver& app = *m_app;
        bool acted = false;
        QTimer whileOpen;
        connect(&whileOpen, &QTimer::timeout, this, [&] {
            QDialog* dialog = DialogRun::openDialog();
            if (!dialog || !QTest::qWaitForWindowActive(dialog))
                return;
            whileOpen.stop();
            const auto act = [&] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
                QCOMPARE(app.form->raceClock().state(), ClockState::Running);
                QCOMPARE(app.form->raceClock().StartTick(), app.ticks.now());
                QVERIFY(dialog->isVisible());
                acted = true;
            };
            act();
            dialog->reject();
        });
        whileOpen.start(0);
        app.key(Qt::Key_E, Qt::AltModifier);
        QVERIFY(acted);
        QCOMPARE(m_app->tapeLines(u"START"_s).size(), 1);
    }
};

QTEST_MAIN(TestFormDialogs)
#include "tst_formdialogs.moc"
