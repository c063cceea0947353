#include "app/formdriver.h"
#include "display/audiencedisplays.h"
#include "display/label3d.h"
#include "display/tformmonitor1.h"
#include "protocol/protocolgrid.h"
#include "startlist/startlistcheckdialog.h"
#include "startlist/startlistcommands.h"
#include "temporaryprogram.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmapCache>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// 25 runners behind a header line of headings of the club's own choice, Windows-1252 with CR LF.
QByteArray twentyFiveRunners()
{
    QByteArray file("Nr.\tTeilnehmer\tVerein\tHandicap\r\n");
    for (int runner = 1; runner <= 25; ++runner)
        file += QStringLiteral("%1\tL\xE4ufer %2\tSC Unken\t%3,5\r\n")
                    .arg(100 + runner)
                    .arg(runner)
                    .arg(40 + runner)
                    .toLatin1();
    return file;
}

} // namespace

class TestRunnerEntry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_driver;

    FormDriver& app() { return *m_driver; }
    template <typename T> T* child(const QString& name) { return m_driver->child<T>(name); }
    QComboBox* cbStartN() { return child<QComboBox>(u"cbStartN"_s); }
    QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
    QToolButton* tool(const QString& name) { return child<QToolButton>(name); }
    QString label() { return child<QLabel>(u"LabelBase"_s)->text(); }
    QStringList headings()
    {
        QStringList texts;
        for (int column = 0; column < ProtocolColumn::Count; ++column)
            texts.append(app().table().headerText(column));
        return texts;
    }
    // Number, name, club and handicap as the entry fields show them.
    QStringList fields()
    {
        return {cbStartN()->currentText(), edit(u"eName"_s)->text(), edit(u"eVerein"_s)->text(),
                edit(u"eZeit"_s)->text()};
    }
    // Steps: which of sb1m and sb1p are enabled, as "01".
    QString steps()
    {
        return QString(tool(u"sb1m"_s)->isEnabled() ? u'1' : u'0') +
               (tool(u"sb1p"_s)->isEnabled() ? u'1' : u'0');
    }
    // Digits as keys; a separator as the point or comma key, or as the number pad's decimal key with the
    // separator as its text, whatever the layout makes it.
    void typeHandicap(QLineEdit* field, const QString& text, bool numberPad)
    {
        for (const QChar c : text) {
            const bool digit = c.isDigit() && c.unicode() < 128;
            const Qt::Key key = digit ? Qt::Key(c.unicode()) : c == u',' ? Qt::Key_Comma : Qt::Key_Period;
            const Qt::KeyboardModifiers modifiers = numberPad ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::sendKeyEvent(QTest::Click, field, key, QString(c), modifiers);
        }
    }
    QString writeList(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_program->files().programDir + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A list with a problem row (a runner without a handicap, a start number twice) is taken on the check.
    void import(const QString& path)
    {
        app().dialogs.openAnswers = {path};
        app().dialogs.startListAnswers = {true};
        QTest::mouseClick(tool(u"bDB"_s), Qt::LeftButton);
    }
    void importList(const QByteArray& bytes) { import(writeList(u"startliste.txt"_s, bytes)); }
    void click(const QString& name) { QTest::mouseClick(tool(name), Qt::LeftButton); }
    void run(std::uint32_t time)
    {
        app().key(Qt::Key_F5);
        app().ticks.advance(time);
        app().key(Qt::Key_F9);
        app().key(Qt::Key_0, Qt::AltModifier);
    }
    QAbstractItemView* openList()
    {
        cbStartN()->showPopup();
        QAbstractItemView* view = cbStartN()->view();
        if (!view->isVisible())
            qFatal("the drop-down did not open");
        return view;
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
        m_driver = std::make_unique<FormDriver>();
        m_driver->start(m_program->files());
    }
    void cleanup()
    {
        m_driver->dialogs.yesNoAnswers = {true};
        m_driver.reset();
        m_program.reset();
    }

    void startsWithoutAList()
    {
        QCOMPARE(label(), u"0 von 0"_s);
        QVERIFY(!child<QLabel>(u"LabelBase"_s)->isEnabled());
        QCOMPARE(steps(), u"00"_s);
        QVERIFY(tool(u"bDB"_s)->isEnabled());
        QCOMPARE(cbStartN()->count(), 0);
        // Five characters can be typed.
        cbStartN()->setFocus();
        QTest::keyClicks(cbStartN()->lineEdit(), u"1234567"_s);
        QCOMPARE(cbStartN()->currentText(), u"12345"_s);
    }

    void importWithHeaderLine()
    {
        importList(twentyFiveRunners());
        const QStringList open = app().dialogs.offeredOpens.value(0);
        QCOMPARE(open.value(0), m_program->files().programDir);
        QVERIFY2(open.value(1).startsWith(u"Startlisten (*.txt *.csv *.xlsx *.ods);;"_s),
                 qPrintable(open.value(1)));
        QVERIFY2(
            open.value(1).endsWith(u" (Tabstopp-getrennt) (*.txt);;dBase file (*.dbf);;Alle Dateien (*)"_s),
            qPrintable(open.value(1)));
        QCOMPARE(open.value(2), u"txt"_s);

        QCOMPARE(label(), u"1 von 25"_s);
        QVERIFY(child<QLabel>(u"LabelBase"_s)->isEnabled());
        QCOMPARE(fields(), (QStringList{u"101"_s, u"Läufer 1"_s, u"SC Unken"_s, u"41,50"_s}));
        QCOMPARE(steps(), u"01"_s);
        QCOMPARE(cbStartN()->count(), 25);
        QCOMPARE(cbStartN()->itemText(24), u"125"_s);
        QCOMPARE(cbStartN()->maxVisibleItems(), 10);
        const ProtocolTable& table = app().table();
        QStringList headers;
        for (int column = 0; column <= 5; ++column)
            headers.append(table.headerData(column, Qt::Horizontal).toString());
        QCOMPARE(headers, (QStringList{u"Platz"_s, u"Nr."_s, u"Teilnehmer"_s, u"Verein"_s, u"Handicap"_s,
                                       u"Lauf1"_s}));
        QCOMPARE(app().dialogs.messages, QStringList{});
        QVERIFY(app().dialogs.checkedStartLists.isEmpty()); // nothing to check: taken at once

        // The renamed headings go into the backup with the first run.
        run(44000);
        QFile backup(m_program->files().BackupFilePath());
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QVERIFY(backup.readAll().startsWith("Platz\tNr.\tTeilnehmer\tVerein\tHandicap\tLauf1\t"));
    }

    void steppingToTheEndAndBack()
    {
        importList(twentyFiveRunners());
        for (int step = 2; step <= 25; ++step) {
            click(u"sb1p"_s);
            QCOMPARE(label(), QStringLiteral("%1 von 25").arg(step));
        }
        QCOMPARE(steps(), u"10"_s);
        QCOMPARE(fields(), (QStringList{u"125"_s, u"Läufer 25"_s, u"SC Unken"_s, u"65,50"_s}));
        click(u"sb1p"_s); // disabled: nothing moves
        QCOMPARE(label(), u"25 von 25"_s);
        click(u"sb1m"_s);
        QCOMPARE(label(), u"24 von 25"_s);
        QCOMPARE(steps(), u"11"_s);
        QCOMPARE(fields().value(1), u"Läufer 24"_s);
        for (int step = 23; step >= 1; --step)
            click(u"sb1m"_s);
        QCOMPARE(label(), u"1 von 25"_s);
        QCOMPARE(steps(), u"01"_s);
    }

    // After each run RESET puts the next runner into the fields; after the last one he stays.
    void resetStepsToTheNextRunnerButNotPastTheLast()
    {
        importList("7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n");
        run(44000);
        QCOMPARE(label(), u"2 von 2"_s);
        QCOMPARE(fields(), (QStringList{u"8"_s, u"Anna"_s, u"Unken"_s, u"50,00"_s}));
        run(51000);
        QCOMPARE(label(), u"2 von 2"_s);
        QCOMPARE(fields(), (QStringList{u"8"_s, u"Anna"_s, u"Unken"_s, u"50,00"_s}));
        QCOMPARE(app().table().cell(0, Laeufer), u"Sepp"_s);
        QCOMPARE(app().table().cell(1, Laeufer), u"Anna"_s);
    }

    // Entry k of the drop-down is runner k, also where a start number occurs twice.
    // The position of the last of 10,000 runners is painted whole beside the step buttons, in a smaller
    // font; a short position gets the label's own font back.
    void positionOfTheLongestListFits()
    {
        auto* position = child<QLabel>(u"LabelBase"_s);
        const int ownPixels = QFontInfo(position->font()).pixelSize();
        QByteArray file;
        for (int runner = 1; runner <= 10000; ++runner)
            file += QByteArray::number(runner) + "\tL\xE4ufer\r\n";
        importList(file);
        QAbstractItemView* view = openList();
        view->setCurrentIndex(cbStartN()->model()->index(9999, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(label(), u"10000 von 10000"_s);
        position->grab();
        QVERIFY(QFontMetrics(position->font()).horizontalAdvance(label()) <=
                position->contentsRect().width());

        importList("7\tSepp\r\n8\tAnna\r\n");
        QCOMPARE(label(), u"1 von 2"_s);
        position->grab();
        QCOMPARE(QFontInfo(position->font()).pixelSize(), ownPixels);
    }

    void duplicateStartNumberChosenFromTheList()
    {
        importList("7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n7\tBerta\tLofer\t55\r\n");
        QAbstractItemView* view = openList();
        view->setCurrentIndex(cbStartN()->model()->index(2, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(!view->isVisible());
        QCOMPARE(label(), u"3 von 3"_s);
        QCOMPARE(fields(), (QStringList{u"7"_s, u"Berta"_s, u"Lofer"_s, u"55,00"_s}));
        QCOMPARE(steps(), u"10"_s);

        // Closed by Escape, or with nothing highlighted: nothing changes.
        view = openList();
        view->setCurrentIndex(cbStartN()->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Escape);
        view = openList();
        view->setCurrentIndex(QModelIndex());
        QTest::keyClick(view, Qt::Key_Return);
        cbStartN()->hidePopup();
        QCOMPARE(label(), u"3 von 3"_s);
        QCOMPARE(fields().value(1), u"Berta"_s);
    }

    // Typing opens the list, highlights and completes the first entry that begins with the typed text
    // (ignoring case); only closing the list takes a runner.
    void typingOpensTheListAndCompletes()
    {
        importList("A7\tSepp\r\nB12\tAnna\r\nb13\tBerta\r\nB14\tToni\r\n");
        cbStartN()->setFocus();
        cbStartN()->lineEdit()->selectAll();
        QTest::keyClick(cbStartN()->lineEdit(), Qt::Key_B);
        QAbstractItemView* view = cbStartN()->view();
        QVERIFY(view->isVisible());
        QCOMPARE(view->currentIndex().row(), 1);
        QCOMPARE(cbStartN()->currentText(), u"B12"_s);
        QCOMPARE(cbStartN()->lineEdit()->selectedText(), u"12"_s);
        // Typed on while the list is open.
        QTest::keyClicks(view, u"13"_s);
        QCOMPARE(view->currentIndex().row(), 2);
        QCOMPARE(fields().value(1), u"Sepp"_s); // no runner taken yet
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(fields(), (QStringList{u"b13"_s, u"Berta"_s, QString(), QString()}));
        QCOMPARE(label(), u"3 von 4"_s);

        // A start number typed and left takes its runner.
        cbStartN()->lineEdit()->selectAll();
        QTest::keyClicks(cbStartN()->lineEdit(), u"A7"_s);
        cbStartN()->hidePopup();
        edit(u"eVerein"_s)->setFocus();
        QCOMPARE(label(), u"1 von 4"_s);
        QCOMPARE(fields(), (QStringList{u"A7"_s, u"Sepp"_s, QString(), QString()}));
    }

    // The typed start number decides whose run it is: leaving the field (Tab, a click elsewhere) or a
    // race key takes the list's runner of that number; a number the list lacks empties the other fields.
    void typedNumberTakesItsRunner_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QStringList>("row");
        const QStringList franz{u"9"_s, u"Franz Huber"_s, u"SC Unken"_s, u"1,20"_s};
        QTest::newRow("Tab") << u"9"_s << u"Tab"_s << franz;
        QTest::newRow("a click on the club") << u"9"_s << u"click"_s << franz;
        QTest::newRow("START at once") << u"9"_s << u"F5"_s << franz;
        QTest::newRow("not on the list, Tab")
            << u"121"_s << u"Tab"_s << QStringList{u"121"_s, u"Vroni"_s, QString(), u"0,00"_s};
        QTest::newRow("the runner shown")
            << u"5"_s << u"Tab"_s << QStringList{u"5"_s, u"Vroni"_s, u"SC Unken"_s, u"1,80"_s};
    }
    void typedNumberTakesItsRunner()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QStringList, row);
        importList("5\tG\xFCnther M\xF6\xDF\tSC Unken\t1,80\r\n7\tSepp\tLofer\t2\r\n"
                   "9\tFranz Huber\tSC Unken\t1,2\r\n12\tAnna\tLofer\t3\r\n");
        cbStartN()->setFocus();
        cbStartN()->lineEdit()->selectAll();
        QTest::keyClicks(cbStartN()->lineEdit(), typed);
        QCOMPARE(cbStartN()->currentText(), typed);
        QVERIFY(cbStartN()->view()->isVisible());
        if (leave == u"Tab") {
            QTest::keyClick(cbStartN()->view(), Qt::Key_Tab);
            QVERIFY(!cbStartN()->view()->isVisible());
            QCOMPARE(QApplication::focusWidget(), edit(u"eName"_s));
            if (row[1] == u"Vroni") {
                edit(u"eName"_s)->selectAll(); // as the operator does on the runner shown
                QTest::keyClicks(edit(u"eName"_s), u"Vroni"_s);
            }
        } else if (leave == u"click") {
            cbStartN()->hidePopup();
            QTest::mouseClick(edit(u"eVerein"_s), Qt::LeftButton);
        }
        if (leave != u"F5") // the handicap is put in its normal form when the run is recorded
            QCOMPARE(fields().first(3), row.first(3));
        app().key(Qt::Key_F5);
        QVERIFY(!cbStartN()->view()->isVisible());
        app().ticks.advance(1810);
        app().key(Qt::Key_F9);
        const ProtocolTable::Row& recorded = app().table().row(0);
        QCOMPARE(QStringList(recorded.begin() + Nr, recorded.begin() + Lauf1), row);
        QFile backup(m_program->files().backupBesideProgram());
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QStringList cells = row;
        cells.replaceInStrings(QRegularExpression(u"^$"_s), u" "_s); // the file's empty cell
        QVERIFY(backup.readAll().contains((cells.join(u'\t') + u"\t1,81\t"_s).toLatin1()));
    }

    // Typing a start number opens the list; the race keys and a press on START or STOPP act at once all the
    // same, the list closing on the same key or click.
    void raceCommandsActWhileTheListIsOpen_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("keys") << false;
        QTest::newRow("mouse presses") << true;
    }
    void raceCommandsActWhileTheListIsOpen()
    {
        QFETCH(bool, byMouse);
        importList("7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n12\tToni\tLofer\t40\r\n");
        const auto typeIntoTheBox = [&] {
            cbStartN()->setFocus();
            cbStartN()->lineEdit()->selectAll();
            QTest::keyClick(cbStartN()->lineEdit(), Qt::Key_1);
            QVERIFY(cbStartN()->view()->isVisible());
        };
        const auto command = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& button) {
            if (byMouse && !button.isEmpty())
                QTest::mousePress(child<QWidget>(button), Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QVERIFY(!cbStartN()->view()->isVisible());
        };
        RaceClock& clock = app().form->raceClock();
        typeIntoTheBox();
        const std::uint32_t start = app().ticks.now();
        command(Qt::Key_F5, {}, u"bSTART"_s);
        QCOMPARE(clock.state(), ClockState::Running);
        QCOMPARE(clock.StartTick(), start);
        app().ticks.advance(41230);
        typeIntoTheBox();
        command(Qt::Key_F9, {}, u"bSTOP"_s);
        QCOMPARE(clock.state(), ClockState::Stopped);
        QCOMPARE(clock.runTime(), 41230);
        QCOMPARE(app().table().cell(0, Lauf1), u"41,23"_s);
        typeIntoTheBox();
        command(Qt::Key_0, Qt::AltModifier, QString());
        QCOMPARE(clock.state(), ClockState::Ready);
    }

    // Enter takes a runner only when the typed number begins an entry; otherwise the number stays, the
    // list closes and the fields keep their runner.
    void enterOnANumberOfNoEntryTakesNobody_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("longer than an entry") << u"77777"_s;
        QTest::newRow("beginning no entry") << u"9"_s;
    }
    void enterOnANumberOfNoEntryTakesNobody()
    {
        QFETCH(QString, typed);
        importList("1\tSepp\tLofer\t45\r\n7777\tAnna\tUnken\t50\r\n");
        cbStartN()->setFocus();
        cbStartN()->lineEdit()->selectAll();
        QTest::keyClicks(cbStartN()->lineEdit(), typed);
        QAbstractItemView* view = cbStartN()->view();
        QVERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(!view->isVisible());
        QCOMPARE(fields(), (QStringList{typed, u"Sepp"_s, u"Lofer"_s, u"45,00"_s}));
        QCOMPARE(label(), u"1 von 2"_s);
    }

    // After an import the drop-down's button shows at once, whatever the box showed before (the style keeps
    // painted boxes by their state, not by their parts).
    void arrowShowsAfterTheImport()
    {
        cbStartN()->grab(); // painted plain, as before any import
        importList("7\tSepp\tLofer\t45\r\n");
        const QImage shown = cbStartN()->grab().toImage();
        QPixmapCache::clear();
        QCOMPARE(shown, cbStartN()->grab().toImage());
    }

    // The handicap field: Ctrl+A selects all; at most two decimals can be typed.
    void handicapFieldSelectsAllAndTakesTwoDecimals()
    {
        QLineEdit* handicap = edit(u"eZeit"_s);
        handicap->setFocus();
        QTest::keyClicks(handicap, u"12,345"_s);
        QCOMPARE(handicap->text(), u"12,34"_s);
        handicap->setCursorPosition(1);
        QTest::keyClick(handicap, Qt::Key_9);
        QCOMPARE(handicap->text(), u"192,34"_s);
        QTest::keyClick(handicap, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(handicap->selectedText(), u"192,34"_s);
        QTest::keyClicks(handicap, u"7,5"_s);
        QCOMPARE(handicap->text(), u"7,5"_s);
    }

    // Choosing a runner with a first run highlights his row.
    void protocolRowOfTheChosenRunnerSelected()
    {
        importList("7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n9\tToni\tLofer\t40\r\n");
        run(46000); // Sepp's first run, 1 s over his handicap
        run(50100); // Anna's, closer: she ranks first
        QCOMPARE(label(), u"3 von 3"_s);
        auto* grid = child<ProtocolGrid>(u"SortGrid1"_s);
        const int seppsRow = app().table().findRow(Nr, u"7"_s);
        QCOMPARE(grid->currentRow(), app().table().findRow(Nr, u"8"_s)); // the row just recorded
        QVERIFY(grid->currentRow() != seppsRow);
        click(u"sb1m"_s);
        click(u"sb1m"_s);
        QCOMPARE(grid->currentRow(), seppsRow);
        QVERIFY(grid->selectionModel()->isRowSelected(seppsRow, {}));
        click(u"sb1p"_s);
        click(u"sb1p"_s); // Toni has no row: the selection stays
        QCOMPARE(grid->currentRow(), app().table().findRow(Nr, u"8"_s));
    }

    void handicapKeysAndEnter()
    {
        QLineEdit* eZeit = edit(u"eZeit"_s);
        eZeit->setFocus();
        QTest::keyClicks(eZeit, u"1a2-,5 ,x"_s);
        QGuiApplication::clipboard()->setText(u"-3"_s);
        QTest::keyClick(eZeit, Qt::Key_V, Qt::ControlModifier); // clipboard keys are refused too
        QCOMPARE(eZeit->text(), u"12,5"_s);
        QTest::keyClick(eZeit, Qt::Key_Return);
        QCOMPARE(eZeit->text(), u"12,50"_s);
        QVERIFY(eZeit->hasFocus());
        QTest::keyClick(eZeit, Qt::Key_Backspace);
        QTest::keyClick(eZeit, Qt::Key_Backspace);
        QTest::keyClick(eZeit, Qt::Key_Backspace);
        QTest::keyClicks(eZeit, u"7"_s);
        QCOMPARE(eZeit->text(), u"127"_s);
        edit(u"eName"_s)->setFocus(); // leaving the field
        QCOMPARE(eZeit->text(), u"127,00"_s);
        eZeit->setText(u"zwölf"_s);
        eZeit->setFocus();
        edit(u"eName"_s)->setFocus();
        QCOMPARE(eZeit->text(), u"0,00"_s);
    }

    // A point or a comma, typed, from the number pad or pasted, is the decimal separator; the second is
    // refused. Pasted by the clipboard key, a readable handicap replaces the text; pasted by the context
    // menu it is read on Enter.
    void handicapTakesAPointOrAComma_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a point") << u"45.5"_s << u"typed"_s << u"45,50"_s;
        QTest::newRow("a comma") << u"45,5"_s << u"typed"_s << u"45,50"_s;
        QTest::newRow("a second point") << u"4.5.5"_s << u"typed"_s << u"4,55"_s;
        QTest::newRow("a comma after a point") << u"4.5,5"_s << u"typed"_s << u"4,55"_s;
        QTest::newRow("the number pad's point key") << u"45.5"_s << u"number pad"_s << u"45,50"_s;
        QTest::newRow("the number pad's comma key") << u"45,5"_s << u"number pad"_s << u"45,50"_s;
        QTest::newRow("the number pad's key typing another separator")
            << u"45\u066b5"_s << u"number pad"_s << u"45,50"_s;
        QTest::newRow("the number pad's key twice") << u"4.5.5"_s << u"number pad"_s << u"4,55"_s;
        QTest::newRow("a point pasted") << u"45.5"_s << u"pasted"_s << u"45,50"_s;
        QTest::newRow("a comma pasted") << u"45,5"_s << u"pasted"_s << u"45,50"_s;
        QTest::newRow("minutes pasted") << u" 1:02.3 "_s << u"pasted"_s << u"62,30"_s;
        QTest::newRow("a point from the context menu") << u"45.5"_s << u"context menu"_s << u"45,50"_s;
        QTest::newRow("a comma from the context menu") << u"45,5"_s << u"context menu"_s << u"45,50"_s;
    }
    void handicapTakesAPointOrAComma()
    {
        QFETCH(QString, input);
        QFETCH(QString, how);
        QFETCH(QString, shown);
        QLineEdit* eZeit = edit(u"eZeit"_s);
        eZeit->setFocus();
        QGuiApplication::clipboard()->setText(input);
        if (how == u"pasted")
            QTest::keyClick(eZeit, Qt::Key_V, Qt::ControlModifier);
        else if (how == u"context menu")
            eZeit->paste(); // what the menu's entry calls, around the keys
        else
            typeHandicap(eZeit, input, how == u"number pad");
        QTest::keyClick(eZeit, Qt::Key_Return);
        QCOMPARE(eZeit->text(), shown);
        run(3000);
        QCOMPARE(app().table().cell(0, Vorgabezeit), shown);
    }

    // Page up and page down in the entry area step through the start list.
    void pageKeysStepThroughTheList()
    {
        importList("7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n9\tToni\tLofer\t40\r\n");
        edit(u"eName"_s)->setFocus();
        QTest::keyClick(edit(u"eName"_s), Qt::Key_PageDown);
        QCOMPARE(label(), u"2 von 3"_s);
        QCOMPARE(fields(), (QStringList{u"8"_s, u"Anna"_s, u"Unken"_s, u"50,00"_s}));
        cbStartN()->setFocus();
        QTest::keyClick(cbStartN()->lineEdit(), Qt::Key_PageDown);
        QCOMPARE(label(), u"3 von 3"_s);
        QTest::keyClick(cbStartN()->lineEdit(), Qt::Key_PageDown); // the last runner stays
        QCOMPARE(fields(), (QStringList{u"9"_s, u"Toni"_s, u"Lofer"_s, u"40,00"_s}));
        QTest::keyClick(edit(u"eZeit"_s), Qt::Key_PageUp);
        QCOMPARE(label(), u"2 von 3"_s);
        // Outside the entry area the keys are the grid's own.
        child<ProtocolGrid>(u"SortGrid1"_s)->setFocus();
        QTest::keyClick(child<ProtocolGrid>(u"SortGrid1"_s), Qt::Key_PageDown);
        QCOMPARE(label(), u"2 von 3"_s);
    }

    void titleReachesWindowOneWhenLeft()
    {
        app().key(Qt::Key_1, Qt::AltModifier);
        app().form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app().form.get()));
        QLineEdit* eZeile = edit(u"eZeile"_s);
        eZeile->setFocus();
        QTest::keyClicks(eZeile, u"Gaudirennen"_s);
        auto* title = app().form->displays().window1()->findChild<Label3D*>(u"LabelTitle"_s);
        QVERIFY(!title->text().contains(u"Gaudirennen"_s));
        edit(u"eName"_s)->setFocus();
        QVERIFY2(title->text().contains(u"Gaudirennen"_s), qPrintable(title->text()));
    }

    void listsThatLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("checks");
        QTest::newRow("empty file") << QByteArray() << u"Die Startliste enthält keine Läufer."_s << 0;
        QTest::newRow("nothing but blank lines")
            << QByteArray("\r\n\t\t\t\r\n  \r\n") << u"Die Startliste enthält keine Läufer."_s << 0;
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << u"Die Datei ist keine Startliste.\n%1"_s << 0;
        QTest::newRow("can't be opened") << QByteArray() << u"Die Datei lässt sich nicht öffnen.\n%1"_s << 0;
        QTest::newRow("200,000 runners")
            << QByteArray("7;Sepp;Lofer;45\n").repeated(200'000)
            << u"Die Tabelle hat zu viele Zeilen (mehr als 100.000 Läufer).\n%1"_s << 0;
        QTest::newRow("a problem row, the check cancelled")
            << QByteArray("Start-Nr.\tName\tVorgabe\r\n7\tSepp\tabc\r\n") << QString() << 1;
    }
    void listsThatLeaveEverythingAsItWas()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(int, checks);
        importList("7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n");
        click(u"sb1p"_s);
        const QStringList before = fields();
        const QStringList headingsBefore = headings();
        QString path = writeList(u"andere.txt"_s, file);
        if (QLatin1StringView(QTest::currentDataTag()) == u"can't be opened")
            path = m_program->files().programDir + u"/fehlt.txt"_s;
        app().dialogs.openAnswers = {path};
        app().dialogs.startListAnswers = {false};
        click(u"bDB"_s);
        QCOMPARE(app().dialogs.messages, message.isEmpty() ? QStringList{} : QStringList{message.arg(path)});
        QCOMPARE(app().dialogs.checkedStartLists.size(), checks);
        QCOMPARE(headings(), headingsBefore);
        QCOMPARE(app().tapeLines(u"STARTLISTE"_s).size(), 1);
        QCOMPARE(fields(), before);
        QCOMPARE(label(), u"2 von 2"_s);
        QCOMPARE(steps(), u"10"_s);
        QCOMPARE(cbStartN()->count(), 2);
        click(u"sb1m"_s);
        QCOMPARE(fields().value(1), u"Sepp"_s);
    }

    // A list with problem rows is offered for a check first; "Übernehmen" takes it as it is, a runner
    // without a readable handicap with an empty one.
    void aListWithProblemsTakenOnTheCheck()
    {
        importList(
            "Meldeliste\r\nStart-Nr.\tName\tVerein\tVorgabe\r\n7\tSepp\t\tabc\r\n8\tAnna\tUnken\t50\r\n"
            "7\tToni\tLofer\t0:40,5\r\n");
        QCOMPARE(app().dialogs.checkedStartLists.size(), 1);
        const StartListSheet& checked = app().dialogs.checkedStartLists.front();
        QStringList problems;
        for (const SheetProblem& problem : checked.problems())
            problems.append(u"%1: %2 [%3]"_s.arg(problem.line).arg(problem.reason, problem.rowText));
        QCOMPARE(problems,
                 (QStringList{u"3: Vorgabe nicht lesbar [7 | Sepp |  | abc]"_s,
                              u"5: Startnummer 7 doppelt (Zeilen 3 und 5) [7 | Toni | Lofer | 0:40,5]"_s}));
        QCOMPARE(StartListCheckDialog::summary(checked), u"3 Läufer gelesen, 2 Zeilen mit Problemen:"_s);

        QCOMPARE(label(), u"1 von 3"_s);
        QCOMPARE(fields(), (QStringList{u"7"_s, u"Sepp"_s, QString(), QString()}));
        QCOMPARE(headings().mid(Nr, 4), (QStringList{u"Start-Nr."_s, u"Name"_s, u"Verein"_s, u"Vorgabe"_s}));
        click(u"sb1p"_s);
        click(u"sb1p"_s);
        QCOMPARE(fields(), (QStringList{u"7"_s, u"Toni"_s, u"Lofer"_s, u"40,50"_s}));
        const QList<TapeLine> taken = app().tapeLines(u"STARTLISTE"_s);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.front().data.value(1), u"3"_s);
    }

    // The check shows the count and each problem row as plain text, line by line, and offers
    // "Übernehmen" and "Abbrechen".
    void checkDialogShowsEveryProblemRow()
    {
        QList<SheetRow> rows{{1,
                              {{SheetCell::Kind::Text, u"Nr."_s, 0},
                               {SheetCell::Kind::Text, u"Name"_s, 0},
                               {SheetCell::Kind::Text, u"Vorgabe"_s, 0}}}};
        for (int line = 2; line <= 5; ++line)
            rows.append({line,
                         {{SheetCell::Kind::Text, QString::number(line), 0},
                          {SheetCell::Kind::Text, u"<b>Läufer</b>"_s, 0},
                          {SheetCell::Kind::Text, line % 2 ? u"45"_s : u"-1"_s, 0}}});
        const StartListSheet sheet = StartListSheet::of(rows);
        StartListCheckDialog dialog(app().form.get(), sheet);
        QCOMPARE(dialog.windowTitle(), u"Startliste prüfen"_s);
        QVERIFY(dialog.findChild<QLabel*>() != nullptr);
        QCOMPARE(dialog.findChildren<QLabel*>().front()->text(),
                 u"4 Läufer gelesen, 2 Zeilen mit Problemen:"_s);
        const QAbstractItemModel* model = dialog.findChild<QTableView*>()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->data(model->index(0, 0)).toInt(), 2);
        QCOMPARE(model->data(model->index(0, 1)).toString(), u"Vorgabe negativ"_s);
        QCOMPARE(model->data(model->index(1, 2)).toString(), u"4 | <b>Läufer</b> | -1"_s);
        QCOMPARE(model->data(model->index(1, 2), Qt::ToolTipRole), QVariant());
        QCOMPARE(dialog.findChild<QPushButton*>(u"bTake"_s)->text(), u"Übernehmen"_s);
        QCOMPARE(dialog.findChild<QPushButton*>(u"bCancel"_s)->text(), u"Abbrechen"_s);
    }

    void headerLineOnlyEmptiesTheList()
    {
        importList("7\tSepp\tLofer\t45\r\n8\tAnna\tUnken\t50\r\n");
        importList("Nr.\tName\r\n");
        QCOMPARE(steps(), u"00"_s);
        QCOMPARE(cbStartN()->count(), 0);
        QCOMPARE(fields().value(1), u"Sepp"_s);
        QCOMPARE(app().dialogs.messages, QStringList{u"Die Startliste enthält keine Läufer."_s});
        QCOMPARE(app().table().headerText(Laeufer), u"Name"_s);
    }

    // A list saved as UTF-8 comes in right and goes into the protocol file as Windows-1252.
    void utf8ListWrittenAsWindows1252()
    {
        importList("9\tBj\xC3\xB6rn \xC3\x96"
                   "berg\tL\xC3\xA4ngenfeld\t45\r\n");
        QCOMPARE(fields(), (QStringList{u"9"_s, u"Björn Öberg"_s, u"Längenfeld"_s, u"45,00"_s}));
        run(45000);
        QFile backup(m_program->files().BackupFilePath());
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QVERIFY(backup.readAll().contains("\t9\tBj\xF6rn \xD6"
                                          "berg\tL\xE4ngenfeld\t45,00\t"));
    }

    // A start number from the list is shown whole; typing into it can shorten it, not lengthen it.
    void longStartNumberShownWhole()
    {
        importList("1234567\tSepp\r\n");
        QCOMPARE(cbStartN()->currentText(), u"1234567"_s);
        cbStartN()->setFocus();
        cbStartN()->lineEdit()->end(false);
        QTest::keyClick(cbStartN()->lineEdit(), Qt::Key_8);
        QCOMPARE(cbStartN()->currentText(), u"1234567"_s);
        QTest::keyClick(cbStartN()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(cbStartN()->currentText(), u"123456"_s);
    }
};

QTEST_MAIN(TestRunnerEntry)
#include "tst_runnerentry.moc"
