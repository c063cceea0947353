/*
 * Qt Test suite for the timing tape that TFormMain writes beside the program, a per-day file of
 * records with event, source, tick and data fields, and for reading a tape back into the protocol.
 * init gives each test a new temporary program with fixed settings, a fake modem, and
 * SerialLinePorts watching that modem, so DSR changes act as a light barrier on COM1. Each test
 * calls startForm, which builds the form over these objects, scripted dialogs and a manual tick
 * source. closeForm answers the exit question with yes. The tests then read the tape with
 * TimingTape::read and compare its events, sources, ticks and data with the race they scripted.
 */
#include "app/tformmain.h"
#include "manualticksource.h"
#include "platform/fakemodem.h"
#include "platform/seriallineports.h"
#include "platform/spinuntil.h"
#include "protocol/protocolcolumn.h"
#include "protocol/protocolgrid.h"
#include "scripteddialogs.h"
#include "storage/immutablepath.h"
#include "storage/protocolfile.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"
#include "timing/led.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

// The timing tape the main window writes: a scripted race by keys and by a light barrier on COM1,
// watched by the real line watcher on a fake modem.
class TestFormTape : public QObject
{
    Q_OBJECT

private:
    // The same source drives the form's clock and the serial line watcher, and init resets it to
    // 1000 for each test.
    ManualTickSource m_ticks{1000};
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FakeModem> m_modem;
    // Built on the modem's COM devices. cleanup destroys the form, then these ports, then the
    // modem, each before the object it uses.
    std::unique_ptr<SerialLinePorts> m_lines;
    std::unique_ptr<TFormMain> m_form;

    RaceClock& clock() { return m_form->raceClock(); }
    ProtocolTable& table() { return m_form->protocol().table(); }
    // Keys go to whatever widget has focus, so shortcuts take the same path an operator's keys
    // take.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    QString tapePath() const
    {
        // Today's tape in the program folder: its file name comes from TimingTape for the current
        // date.
        return QDir(m_program->files().programDir).filePath(TimingTape::fileName(QDate::currentDate()));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_program->path(name);
        QFile file(path);
        // A missing or short write aborts the whole test run, because every later step reads this
        // file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    void trigger(const QString& action, int row)
    {
        // The row is selected first, so that the protocol action applies to that row.
        m_form->findChild<ProtocolGrid*>()->selectRow(row);
        m_form->findChild<QAction*>(action)->trigger();
    }
    bool beam(bool broken)
    {
        // Status reads are counted before DSR changes. The wait ends only after the watcher has
        // read the line again and is back waiting, so the form has seen the change. Returns false
        // if either wait fails.
        const int reads = m_modem->statusReads();
        m_modem->setDsr(broken);
        return spinUntil([&] { return m_modem->statusReads() > reads; }) &&
               spinUntil([&] { return m_modem->someoneWaiting(); });
    }
    void startForm()
    {
        // The boot id file's content becomes the first data field of PROGRAMMSTART, as checked at
        // the end of scriptedRaceOnTheTape.
        const QString bootId = writeFile(u"boot_id"_s, "0f3c2a9e-1111-4222-8333-944455556666\n");
        m_form = std::make_unique<TFormMain>(
            ProgramEnvironment{m_ticks, m_program->files(), *m_lines, &m_dialogs, bootId});
        // The clock's pauses move the manual ticks forward instead of waiting in real time.
        m_form->raceClock().setPause([this](int milliseconds) { m_ticks.advance(uint(milliseconds)); });
        m_form->countdownSound().setEnabled(false);
        m_form->show();
        // Key clicks need an active window with a focused widget, and the barrier needs the
        // watcher waiting on the modem before the first DSR change.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QVERIFY(spinUntil([&] { return m_modem->someoneWaiting(); }));
    }
    void closeForm()
    {
        // Closing the form asks a yes/no question; the queued yes lets the close go through.
        m_dialogs.yesNoAnswers = {true};
        m_form->close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QApplication::setApplicationName(u"Quendrel"_s);
    }

    void init()
    {
        m_ticks.set(1000);
        m_dialogs = ScriptedDialogs();
        m_program = std::make_unique<TemporaryProgram>();
        // Reading stops at the first value missing, so every value before the countdown is there.
        m_program->writeSettings("Port1=1\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=724\nHeight=534\nSound=0\n"
                                 "Monitor=0\nFilterInd=0\nZeile=Test\nTimer=3\nLauf=1\n");
        m_modem = std::make_unique<FakeModem>();
        m_lines = std::make_unique<SerialLinePorts>(m_modem->comDevices(), m_ticks);
    }

    void cleanup()
    {
        m_form.reset();
        m_lines.reset();
        m_modem.reset();
        m_program.reset();
    }

    // Every event of a race, in order, with its source, tick and data.
    void scriptedRaceOnTheTape()
    {
        startForm();
        // The start list is tab-separated with two runners. Loading it logs STARTLISTE with its
        // path and the count 2.
        m_dialogs.openAnswers = {
            writeFile(u"startliste.txt"_s, "7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n")};
        QTest::mouseClick(m_form->findChild<QToolButton*>(u"bDB"_s), Qt::LeftButton);

        // Sepp by the keys after the countdown: 12,34 s.
        key(Qt::Key_F4);
        // With these settings, 3000 ticks after F4 end the countdown and the run starts, logged
        // with the source Countdown.
        m_ticks.advance(3000);
        QTRY_COMPARE(clock().state(), ClockState::Running);
        const std::uint32_t seppStart = clock().StartTick();
        // 12345 ms after the start gives 12,34 on the tape: hundredths are cut, not rounded.
        m_ticks.set(seppStart + 12345);
        key(Qt::Key_F9);
        key(Qt::Key_0, Qt::AltModifier);

        // Anna through the barrier: 20,00 s.
        QTest::mouseClick(m_form->findChild<Led*>(u"Led1"_s), Qt::LeftButton);
        m_ticks.set(50000);
        QVERIFY(beam(true));
        QTRY_COMPARE(clock().state(), ClockState::Running);
        QVERIFY(beam(false));
        m_ticks.set(70000);
        QVERIFY(beam(true));
        QTRY_COMPARE(clock().state(), ClockState::Stopped);
        key(Qt::Key_0, Qt::AltModifier);

        const QString edited = table().cell(0, Laeufer);
        // The tab makes the new text differ from the old one. The edit is logged as ZELLE with the
        // 1-based row number, the header, the old text and the new text.
        QVERIFY(table().setData(table().index(0, Laeufer), QString(edited + u"\tHuber"_s)));
        const ProtocolTable::Row deleted = table().row(0);
        // Removing row 0 logs the row as "1" together with the deleted cells, and the row now at 0
        // is what later events carry.
        trigger(u"Zeileentfernen1"_s, 0);
        const ProtocolTable::Row cleared = table().row(0);
        const QString saved = m_program->path(u"protokoll.txt"_s);
        QVERIFY(SaveProtocolText(table(), saved));
        m_dialogs.yesNoAnswers = {true};
        // Clearing the protocol asks yes/no, and the yes logs NEU and then NEU-ZEILE with the row
        // now at 0. The file saved just before is then opened and that row is marked as fallen.
        QTest::mouseClick(m_form->findChild<QToolButton*>(u"sbCLS"_s), Qt::LeftButton);
        m_dialogs.openAnswers = {saved};
        QTest::mouseClick(m_form->findChild<QToolButton*>(u"sbLoad"_s), Qt::LeftButton);
        trigger(u"LauferElimineren1"_s, 0);
        closeForm();
        // With no messages, every write to the tape succeeded.
        QVERIFY(m_dialogs.messages.isEmpty());

        const QList<TapeRecord> tape = TimingTape::read(tapePath());
        QStringList events;
        for (const TapeRecord& record : tape)
            events += record.line.event + u' ' + record.line.source;
        QCOMPARE(events, QStringList({u"PROGRAMMSTART Programm"_s,
                                      u"STARTLISTE Taste"_s,
                                      u"TIMER Taste"_s,
                                      u"START Countdown"_s,
                                      u"STOPP Taste"_s,
                                      u"ZEILE Protokoll"_s,
                                      u"RESET Taste"_s,
                                      u"LICHTSCHRANKE COM1"_s,
                                      u"START Lichtschranke"_s,
                                      u"LICHTSCHRANKE COM1"_s,
                                      u"STOPP Lichtschranke"_s,
                                      u"ZEILE Protokoll"_s,
                                      u"RESET Taste"_s,
                                      u"ZELLE Protokoll"_s,
                                      u"ZEILE-ENTFERNT Protokoll"_s,
                                      u"NEU Taste"_s,
                                      u"NEU-ZEILE Protokoll"_s,
                                      u"PROTOKOLL-GEOEFFNET Protokoll"_s,
                                      u"PROTOKOLL-ZEILE Protokoll"_s,
                                      u"GESTUERZT Protokoll"_s,
                                      u"PROGRAMMENDE Programm"_s}));
        const auto data = [&](int index) { return tape[index].line.data; };
        // The first field of PROGRAMMSTART is the id written by startForm.
        QCOMPARE(data(0).value(0), u"0f3c2a9e-1111-4222-8333-944455556666"_s);
        QCOMPARE(data(1), QStringList({m_program->path(u"startliste.txt"_s), u"2"_s}));
        QCOMPARE(tape[3].line.tick, seppStart);
        QCOMPARE(data(3), QStringList({u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s}));
        QCOMPARE(tape[4].line.tick, seppStart + 12345);
        QCOMPARE(data(4), QStringList({u"12,34"_s, u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s}));
        // Row numbers on the tape are 1-based: row 0 is logged as "1", followed by place, number
        // and name.
        QCOMPARE(data(5).mid(0, 4), QStringList({u"1"_s, u"1."_s, u"7"_s, u"Sepp"_s}));
        QCOMPARE(tape[7].line.tick, 50000u);
        QCOMPARE(data(7), QStringList{u"START"_s});
        QCOMPARE(tape[8].line.tick, 50000u);
        QCOMPARE(data(8), QStringList({u"8"_s, u"Anna"_s, u"Unken"_s, u"50,00"_s}));
        QCOMPARE(tape[9].line.tick, 70000u);
        QCOMPARE(data(9), QStringList{u"STOPP"_s});
        QCOMPARE(data(10), QStringList({u"20,00"_s, u"8"_s, u"Anna"_s, u"Unken"_s, u"50,00"_s}));
        QCOMPARE(data(13),
                 QStringList({u"1"_s, table().headerText(Laeufer), edited, QString(edited + u"\tHuber"_s)}));
        QCOMPARE(data(14), QStringList(u"1"_s) + QStringList(deleted.begin(), deleted.end()));
        QCOMPARE(data(15), QStringList{u"1"_s});
        QCOMPARE(data(16), QStringList(cleared.begin(), cleared.end()));
        QCOMPARE(data(17), QStringList({saved, u"1"_s}));
        // The rows the file gave, one line each.
        QCOMPARE(data(18), QStringList(cleared.begin(), cleared.end()));
        QCOMPARE(data(19), QStringList(u"1"_s) + QStringList(cleared.begin(), cleared.end()));
    }

    // "Protokoll öffnen" takes a day's tape: its program runs are offered, the latest earlier one first;
    // the protocol is rebuilt as it stood at the end of the one chosen, and that can be undone. A damaged
    // copy (no first line, junk, a line cut off) gives the same protocol and says how many lines it left.
    void protocolRebuiltFromTheTape()
    {
        startForm();
        // Each run sets only the name, runs between F5 and F9 for the given number of ticks and is
        // reset with Alt+0.
        const auto timeRun = [&](const QString& name, std::uint32_t milliseconds) {
            m_form->findChild<QLineEdit*>(u"eName"_s)->setText(name);
            key(Qt::Key_F5);
            m_ticks.advance(milliseconds);
            key(Qt::Key_F9);
            key(Qt::Key_0, Qt::AltModifier);
        };
        timeRun(u"Sepp"_s, 12340);
        timeRun(u"Anna"_s, 20000);
        trigger(u"LauferElimineren1"_s, table().findRow(Laeufer, u"Anna"_s));
        const QList<ProtocolTable::Row> firstRunEnd = table().rows();
        closeForm();

        // The second start writes to the same day's tape, so the tape holds two program runs to
        // choose between.
        startForm();
        trigger(u"Zeileentfernen1"_s, 0);
        timeRun(u"Xaver"_s, 30000);
        const QList<ProtocolTable::Row> beforeOpening = table().rows();
        const auto openTape = [&](const QString& path) {
            m_dialogs.openAnswers = {path};
            // The queued choice 0 takes the first run offered, which is the earlier one.
            m_dialogs.choiceAnswers = {0};
            QTest::mouseClick(m_form->findChild<QToolButton*>(u"sbLoad"_s), Qt::LeftButton);
        };
        openTape(tapePath());
        QCOMPARE(m_dialogs.offeredChoices.size(), 1);
        const QStringList runs = m_dialogs.offeredChoices[0].first;
        QCOMPARE(runs.size(), 2);
        QCOMPARE(m_dialogs.offeredChoices[0].second, 0);
        QVERIFY2(runs[0].endsWith(u", 2 Zeilen"_s), qPrintable(runs[0]));
        // The current program run is offered last and is marked as such.
        QVERIFY2(runs[1].endsWith(u"(dieser Programmlauf)"_s), qPrintable(runs[1]));
        QCOMPARE(table().rows(), firstRunEnd);
        QCOMPARE(m_dialogs.messages, QStringList{});
        // Ctrl+Z puts back the protocol as it stood before the tape was opened.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(table().rows(), beforeOpening);

        QFile tape(tapePath());
        QVERIFY(tape.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = tape.readAll().split('\n');
        // The copy loses its first line and gains a junk line, a line of 300 tabs and a cut-off
        // last line. Three lines are reported skipped: the removed first line is not among them.
        lines.removeFirst();
        lines.insert(3, "Kaffeepause");
        lines.insert(5, QByteArray(300, '\t'));
        lines.last() = "2026-12-13 08:00:00.000\t5\tSTO";
        openTape(writeFile(u"beschaedigt.txt"_s, lines.join('\n')));
        // A second dialog was offered, and the damaged copy still rebuilds the first run's
        // protocol.
        QCOMPARE(m_dialogs.offeredChoices.size(), 2);
        QCOMPARE(table().rows(), firstRunEnd);
        QCOMPARE(m_dialogs.messages,
                 QStringList{u"3 Zeilen des Zeitbands konnten nicht gelesen werden oder passten nicht zum "
                             u"Protokoll und wurden übersprungen."_s});
        closeForm();
        QStringList events;
        for (const TapeRecord& record : TimingTape::read(tapePath()))
            events += record.line.event;
        // Each opening of a tape is itself logged, once for the good tape and once for the damaged
        // copy.
        QCOMPARE(events.count(u"ZEITBAND-GEOEFFNET"_s), 2);
    }

    // A program folder that can't take the tape sends it to the user's data folder, without a word.
    void tapeInUserDataWhereTheProgramFolderRefusesIt()
    {
        // A folder with the tape's file name blocks the file in the program folder, so the tape
        // can only go to the user data folder under the same name.
        QVERIFY(QDir().mkpath(tapePath()));
        startForm();
        key(Qt::Key_F5);
        m_ticks.advance(5000);
        key(Qt::Key_F9);
        closeForm();
        QCOMPARE(m_dialogs.messages, QStringList{});
        QStringList events;
        for (const TapeRecord& record : TimingTape::read(
                 QDir(m_program->files().userDataDir).filePath(QFileInfo(tapePath()).fileName())))
            events += record.line.event;
        QCOMPARE(events,
                 QStringList({u"PROGRAMMSTART"_s, u"START"_s, u"STOPP"_s, u"ZEILE"_s, u"PROGRAMMENDE"_s}));
    }

    // A tape that can't be written is reported once; the runs are timed and kept all the same.
    void unwritableTapeReportedOnceTimingGoesOn()
    {
        // Folders where the tape file should be, beside the backup and in the user's data folder.
        QVERIFY(QDir().mkpath(tapePath()));
        // With both places blocked, two timed runs still give a single message and their times.
        QVERIFY(
            QDir().mkpath(QDir(m_program->files().userDataDir).filePath(QFileInfo(tapePath()).fileName())));
        startForm();
        for (const QString& name : {u"Sepp"_s, u"Anna"_s}) {
            m_form->findChild<QLineEdit*>(u"eName"_s)->setText(name);
            key(Qt::Key_F5);
            m_ticks.advance(5000);
            key(Qt::Key_F9);
            key(Qt::Key_0, Qt::AltModifier);
        }
        QCOMPARE(m_dialogs.messages,
                 QStringList{u"Das Zeitband kann nicht geschrieben werden: "_s + tapePath()});
        QCOMPARE(table().cell(0, Lauf1), u"5,00"_s);
        QCOMPARE(table().cell(1, Lauf1), u"5,00"_s);
        closeForm();
    }

    // The tape fails at START: no box may take the F9 of the running clock. The failure shows at once in
    // the notice line and as a message once the run is stopped with its true time.
    void tapeFailureDuringARunWaitsForTheStop()
    {
        startForm();
        // The test is skipped where the program folder cannot hold immutable files.
        SKIP_WITHOUT_IMMUTABLE_FILES(m_program->files().programDir);
        QVERIFY(QDir().mkpath(m_program->files().userDataDir));
        // startForm has already created today's tape. Locking it and the user data folder makes
        // the write at START fail.
        const ImmutablePath lockedTape(tapePath());
        const ImmutablePath lockedUserData(m_program->files().userDataDir);
        QVERIFY(lockedTape.isSet() && lockedUserData.isSet());
        auto* notice = m_form->findChild<QLabel*>(u"lNotice"_s);
        QVERIFY(notice->isHidden());

        key(Qt::Key_F5);
        QCOMPARE(clock().state(), ClockState::Running);
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs.messages, QStringList{});
        const QString message = u"Das Zeitband kann nicht geschrieben werden: "_s + tapePath();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), message);
        // The notice can't take focus, so F9 still reaches STOPP while the clock runs.
        QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
        QVERIFY(!notice->hasFocus());

        m_ticks.advance(1900);
        key(Qt::Key_F9);
        QCOMPARE(clock().state(), ClockState::Stopped);
        QCOMPARE(clock().runTime(), 1900);
        QCOMPARE(table().cell(0, Lauf1), u"1,90"_s);
        // The message box comes only after the stop, and it is delivered later, so QTRY waits for
        // it. The notice is hidden again once the box is shown.
        QTRY_COMPARE(m_dialogs.messages, QStringList{message});
        QVERIFY(notice->isHidden());
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot with init and cleanup around it.
QTEST_MAIN(TestFormTape)
#include "tst_formtape.moc"
