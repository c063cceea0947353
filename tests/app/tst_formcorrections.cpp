#include "formdriver.h"
#include "protocol/protocolgrid.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"

#include <QFile>
#include <QLabel>
#include <QLocale>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

// The operator's corrections of the protocol on the real main window, by the keys and clicks he uses:
// every correction is on the tape, in the backup and undoable, and nothing is changed unseen.
class TestFormCorrections : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_app;

    FormDriver& app() { return *m_app; }
    ProtocolGrid* grid() { return app().child<ProtocolGrid>(u"SortGrid1"_s); }
    QLabel* notice() { return app().child<QLabel>(u"lNotice"_s); }
    QStringList row(const QString& number)
    {
        const ProtocolTable::Row& cells = app().table().row(app().table().findRow(Nr, number));
        return {cells.begin(), cells.end()};
    }
    // A run of the runner in the entry fields, by the keys.
    void run(std::uint32_t time)
    {
        app().key(Qt::Key_F5);
        app().ticks.advance(time);
        app().key(Qt::Key_F9);
    }
    // Types into a cell as the operator does: a click on the cell of the selected row, then the keys.
    void typeIntoCell(int row, int column, const QString& keys)
    {
        grid()->selectRow(row);
        const QPoint cell = grid()->visualRect(grid()->model()->index(row, column)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        for (const QChar key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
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
        m_app->start(m_program->files());
    }
    void cleanup()
    {
        m_app->dialogs.yesNoAnswers = {true};
        m_app.reset();
        m_program.reset();
    }

    // A runner who fell in his first run stays out of the ranking after his second: no place, "Zeit"
    // and "Differenz" "AUS", the second run kept, no best time of it.
    void fallenRunnerStaysOut()
    {
        app().enterRunner(u"7"_s, u"Sepp"_s, u"3"_s);
        run(1800);
        app().key(Qt::Key_F11);
        app().key(Qt::Key_0, Qt::AltModifier);
        app().enterRunner(u"8"_s, u"Anna"_s, u"4"_s);
        run(2000);
        app().key(Qt::Key_0, Qt::AltModifier);
        app().enterRunner(u"8"_s, u"Anna"_s, u"4"_s);
        run(2100);
        app().key(Qt::Key_0, Qt::AltModifier);
        app().enterRunner(u"7"_s, u"Sepp"_s, u"3"_s);
        run(1900);
        const QStringList fallen{u"-"_s,   u"7"_s,    u"Sepp"_s, u"Kirchberg"_s, u"3,00"_s,
                                 u"AUS"_s, u"1,90"_s, u"AUS"_s,  u"AUS"_s};
        QCOMPARE(row(u"7"_s), fallen);
        QCOMPARE(app().table().row(0)[Nr], u"8"_s);
        QCOMPARE(app().form->protocol().BestTime(), 2000);
        QCOMPARE(app().lowerDigits(), u"000200"_s);
        QVERIFY(m_app->backup().contains((fallen.join(u'\t') + u'\t').toLatin1()));
        QCOMPARE(m_app->tapeLines(u"STOPP"_s).last().data.value(0), u"1,90"_s);
    }

    // The handicap is corrected in the grid like the runner's names: normalised as the entry field
    // does (a point is the decimal separator), ranked anew, on the tape, in the backup, undoable.
    void handicapCorrectedInTheGrid()
    {
        for (const auto& [number, handicap, time] :
             {std::tuple{u"12"_s, u"3"_s, 1000u}, std::tuple{u"13"_s, u"2,5"_s, 1000u},
              std::tuple{u"12"_s, u"3"_s, 1000u}, std::tuple{u"13"_s, u"2,5"_s, 1300u}}) {
            app().enterRunner(number, u"R"_s + number, handicap);
            run(time);
            app().key(Qt::Key_0, Qt::AltModifier);
        }
        QCOMPARE(row(u"12"_s).value(Differenz), u"1,00"_s);
        QCOMPARE(app().table().row(0)[Nr], u"13"_s);
        const QByteArray before = m_app->backup();

        typeIntoCell(1, Vorgabezeit, u"2.1"_s);
        QTRY_COMPARE(row(u"12"_s).value(Vorgabezeit), u"2,10"_s);
        QCOMPARE(row(u"12"_s).value(Differenz), u"0,10"_s);
        QCOMPARE(app().table().row(0)[Nr], u"12"_s);
        QCOMPARE(row(u"12"_s).value(Platz), u"1."_s);
        QCOMPARE(grid()->currentRow(), 0); // the corrected runner stays selected
        QVERIFY(m_app->backup().contains("1.\t12\tR12\tKirchberg\t2,10\t1,00\t1,00\t2,00\t0,10\t"));
        const TapeLine edited = m_app->tapeLines(u"ZELLE"_s).last();
        QCOMPARE(edited.data, (QStringList{u"2"_s, u"Vorgabezeit"_s, u"3,00"_s, u"2,10"_s}));

        // The same handicap typed again is no change.
        typeIntoCell(0, Vorgabezeit, u"2,1"_s);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QCOMPARE(m_app->tapeLines(u"ZELLE"_s).size(), 1);

        app().key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(row(u"12"_s).value(Vorgabezeit), u"3,00"_s);
        QCOMPARE(app().table().row(0)[Nr], u"13"_s);
        QCOMPARE(m_app->backup(), before);
    }

    // A further run of a finished row replaces its second run: the notice line says so, no dialog;
    // the next start or an undo takes the notice away. A double click copies the row back for it.
    void overwrittenRunShown()
    {
        for (std::uint32_t time : {1500u, 1410u}) {
            app().enterRunner(u"30"_s, u"Toni"_s, u"3"_s);
            run(time);
            app().key(Qt::Key_0, Qt::AltModifier);
        }
        app().enterRunner(QString(), QString(), QString());
        const QPoint cell = grid()->visualRect(grid()->model()->index(0, Differenz)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(app().child<QComboBox>(u"cbStartN"_s)->currentText(), u"30"_s);
        run(1600);
        QCOMPARE(row(u"30"_s).value(Lauf2), u"1,60"_s);
        QTRY_VERIFY(notice()->isVisible());
        QCOMPARE(notice()->text(), u"Lauf 2 von Nr. 30 ersetzt (vorher 1,41) – Strg+Z nimmt es zurück"_s);
        QCOMPARE(app().dialogs.messages, QStringList());
        app().key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(row(u"30"_s).value(Lauf2), u"1,41"_s);
        QVERIFY(!notice()->isVisible());

        app().key(Qt::Key_0, Qt::AltModifier);
        app().enterRunner(u"30"_s, u"Toni"_s, u"3"_s);
        run(1700);
        app().key(Qt::Key_0, Qt::AltModifier);
        QTRY_VERIFY(notice()->isVisible());
        app().key(Qt::Key_F5);
        QVERIFY(!notice()->isVisible());
    }

    // Entf on the grid deletes the selected row as "Zeile entfernen" does; in a cell's editor it deletes
    // a character.
    void deleteKeyRemovesTheRow()
    {
        app().timeRun(u"1"_s, u"Erste"_s, u"45"_s, 2000);
        app().timeRun(u"2"_s, u"Zweite"_s, u"45"_s, 2100);
        const QPoint name = grid()->visualRect(grid()->model()->index(0, Laeufer)).center();
        grid()->selectRow(0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, name);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())); // the editor opens
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(app().table().cell(0, Laeufer), u"rst"_s);
        QCOMPARE(app().table().rowCount(), 2);

        grid()->setFocus();
        grid()->selectRow(1);
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(app().table().rowCount(), 1);
        QCOMPARE(app().table().cell(0, Nr), u"1"_s);
        QCOMPARE(m_app->tapeLines(u"ZEILE-ENTFERNT"_s).size(), 1);
    }

    // The runner typed during a countdown (the fields left with Tab) is on the tape at once, and the
    // countdown's own START takes him as the fields hold him (the handicap as typed).
    void runnerTypedDuringTheCountdownStarts()
    {
        app().enterRunner(u"7"_s, u"Sepp"_s, u"45"_s);
        app().key(Qt::Key_F4);
        QCOMPARE(app().form->raceClock().state(), ClockState::Countdown);
        auto* club = app().child<QLineEdit>(u"eVerein"_s);
        club->setFocus();
        club->selectAll();
        QTest::keyClicks(club, u"Unken"_s);
        QTest::keyClick(club, Qt::Key_Tab);
        QCOMPARE(m_app->tapeLines(u"LAEUFER"_s).size(), 1);
        QCOMPARE(m_app->tapeLines(u"LAEUFER"_s).last().data,
                 (QStringList{u"7"_s, u"Sepp"_s, u"Unken"_s, u"45"_s}));
        app().ticks.advance(10000);
        QTRY_COMPARE(app().form->raceClock().state(), ClockState::Running);
        QCOMPARE(m_app->tapeLines(u"START"_s).last().data,
                 (QStringList{u"7"_s, u"Sepp"_s, u"Unken"_s, u"45"_s}));
        // The handicap field, left as the run starts, is put in its normal form: the tape follows it.
        QCOMPARE(m_app->tapeLines(u"LAEUFER"_s).last().data,
                 (QStringList{u"7"_s, u"Sepp"_s, u"Unken"_s, u"45,00"_s}));
    }
};

QTEST_MAIN(TestFormCorrections)
#include "tst_formcorrections.moc"
