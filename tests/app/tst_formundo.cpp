#include "formdriver.h"
#include "protocol/protocolgrid.h"
#include "protocol/protocolhistory.h"
#include "storage/protocolfile.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

// Undo and redo of every change of the protocol, on the real main window.
class TestFormUndo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_app;

    ProtocolGrid* grid() const { return m_app->form->findChild<ProtocolGrid*>(); }
    ProtocolHistory::Snapshot snapshot() const
    {
        return ProtocolHistory::of(m_app->table(), grid()->currentRow());
    }
    QByteArray backup() const
    {
        QFile file(m_program->files().backupBesideProgram());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The bytes the protocol file of this protocol holds.
    QByteArray saved() const
    {
        const QString path = m_program->path(u"vergleich.txt"_s);
        if (!SaveProtocolText(m_app->table(), path))
            qFatal("cannot write %s", qPrintable(path));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void undo() { shortcut(Qt::Key_Z); }
    void shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        m_app->key(key, modifiers);
    }
    void trigger(const QString& action, int row)
    {
        grid()->selectRow(row);
        m_app->form->findChild<QAction*>(action)->trigger();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QApplication::setApplicationName(u"Quendrel"_s);
    }

    // Three runners timed, the last one's row current.
    void init()
    {
        m_program = std::make_unique<TemporaryProgram>();
        m_app = std::make_unique<FormDriver>();
        m_app->start(m_program->files());
        m_app->timeRun(u"7"_s, u"Sepp"_s, u"45"_s, 44000);
        m_app->timeRun(u"8"_s, u"Anna"_s, u"50"_s, 48000);
        m_app->timeRun(u"9"_s, u"Toni"_s, u"40"_s, 41000);
    }

    void cleanup()
    {
        m_app.reset();
        m_program.reset();
    }

    void undoAndRedoEveryChange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("redoKeys");
        for (const QString& operation : {u"run"_s, u"fall"_s, u"delete"_s, u"edit"_s, u"neu"_s, u"open"_s}) {
            QTest::addRow("%s Ctrl+Y", qPrintable(operation)) << operation << u"Ctrl+Y"_s;
            QTest::addRow("%s Ctrl+Shift+Z", qPrintable(operation)) << operation << u"Ctrl+Shift+Z"_s;
        }
    }

    // Each change taken back restores the table and the backup byte for byte; done again, they are as
    // after the change.
    void undoAndRedoEveryChange()
    {
        QFETCH(QString, operation);
        QFETCH(QString, redoKeys);
        // The row the change acts on is current.
        const int row = operation == u"fall" ? 0 : operation == u"delete" ? 2 : 1;
        grid()->selectRow(row);
        const ProtocolHistory::Snapshot before = snapshot();
        const QByteArray backupBefore = backup();
        QCOMPARE(backupBefore, saved());

        if (operation == u"run") {
            m_app->timeRun(u"10"_s, u"Berta"_s, u"55"_s, 50000);
        } else if (operation == u"fall") {
            trigger(u"LauferElimineren1"_s, row);
        } else if (operation == u"delete") {
            trigger(u"Zeileentfernen1"_s, row);
        } else if (operation == u"edit") {
            ProtocolTable& table = m_app->form->protocol().table();
            QVERIFY(table.setData(table.index(2, Laeufer), u"Antonia"_s));
        } else if (operation == u"neu") {
            m_app->dialogs.yesNoAnswers = {true};
            QTest::mouseClick(m_app->child<QToolButton>(u"sbCLS"_s), Qt::LeftButton);
        } else {
            const QString path = m_program->path(u"anderes.txt"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Platz\tNr.\tL\xE4ufer\tOrt\tVorgabezeit\tLauf1\tLauf2\tZeit\tDifferenz\t\r\n"
                       "1.\t5\tLangsam\tUnken\t90,00\t50,00\t45,00\t1.35,00\t5,00\t\r\n");
            file.close();
            m_app->dialogs.openAnswers = {path};
            QTest::mouseClick(m_app->child<QToolButton>(u"sbLoad"_s), Qt::LeftButton);
        }
        const ProtocolHistory::Snapshot after = snapshot();
        const QByteArray savedAfter = saved();
        QVERIFY(after.rows != before.rows);

        undo();
        QCOMPARE(snapshot().rows, before.rows);
        QCOMPARE(snapshot().currentRow, before.currentRow);
        QCOMPARE(backup(), backupBefore);

        if (redoKeys == u"Ctrl+Y")
            shortcut(Qt::Key_Y);
        else
            shortcut(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(snapshot().rows, after.rows);
        QCOMPARE(snapshot().currentRow, after.currentRow);
        QCOMPARE(backup(), savedAfter);
    }

    // Undo goes back step by step to the protocol the program started with, and redo forward again;
    // a new change ends what can be redone.
    void undoBackToTheStartAndForward()
    {
        const ProtocolHistory::Snapshot three = snapshot();
        for (int step = 0; step < 4; ++step)
            undo();
        QVERIFY(m_app->table().isRowEmpty(0));
        QCOMPARE(m_app->table().rowCount(), 1);
        for (int step = 0; step < 4; ++step)
            shortcut(Qt::Key_Y);
        QCOMPARE(snapshot().rows, three.rows);

        undo();
        QCOMPARE(m_app->table().rowCount(), 2);
        trigger(u"Zeileentfernen1"_s, 0);
        shortcut(Qt::Key_Y);
        QCOMPARE(m_app->table().rowCount(), 1);

        // Each undo and redo is on the tape.
        QStringList events;
        const QString tape =
            QDir(m_program->files().programDir).filePath(TimingTape::fileName(QDate::currentDate()));
        for (const TapeRecord& record : TimingTape::read(tape))
            events += record.line.event;
        QCOMPARE(events.count(u"RUECKGAENGIG"_s), 4);
        QCOMPARE(events.count(u"WIEDERHOLT"_s), 3);
    }

    // While the clock runs, the protocol stays as it is.
    void noUndoDuringARun()
    {
        const ProtocolHistory::Snapshot three = snapshot();
        m_app->enterRunner(u"10"_s, u"Berta"_s, u"55"_s);
        m_app->key(Qt::Key_F5);
        undo();
        QCOMPARE(m_app->table().rows(), three.rows);
        m_app->ticks.advance(50000);
        m_app->key(Qt::Key_F9);
        QCOMPARE(m_app->table().rowCount(), 4);
        undo();
        QCOMPARE(m_app->table().rows(), three.rows);
    }

    // F11 marks the runner just stopped, and only while his recorded run is the last change: after Ctrl+Z
    // it changes nothing (the row selected then is another runner's); after Ctrl+Y it is his again, also
    // when a heading click has moved his row.
    void fallOnlyForTheRunJustRecorded()
    {
        m_app->enterRunner(u"10"_s, u"Berta"_s, u"55"_s);
        m_app->key(Qt::Key_F5);
        m_app->ticks.advance(50000);
        m_app->key(Qt::Key_F9);
        QAction* fall = m_app->form->findChild<QAction*>(u"mElimineren"_s);
        QVERIFY(fall->isEnabled());
        undo();
        const ProtocolHistory::Snapshot undone = snapshot();
        QVERIFY(!fall->isEnabled());
        QVERIFY(!m_app->button(u"bElimineren"_s)->isEnabled());
        m_app->key(Qt::Key_F11);
        QCOMPARE(snapshot(), undone);

        shortcut(Qt::Key_Y);
        QVERIFY(fall->isEnabled());
        // A click on the heading "Läufer" sorts the rows by name; another row is selected.
        QHeaderView* heading = grid()->horizontalHeader();
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                          QPoint(heading->sectionViewportPosition(Laeufer) + 5, heading->height() / 2));
        QCOMPARE(m_app->table().cell(0, Laeufer), u"Anna"_s);
        grid()->selectRow(3);
        m_app->key(Qt::Key_F11);
        const int berta = m_app->table().findRow(Laeufer, u"Berta"_s);
        QCOMPARE(m_app->table().cell(berta, Differenz), u"AUS"_s);
        for (const QString& other : {u"Sepp"_s, u"Anna"_s, u"Toni"_s})
            QVERIFY(m_app->table().cell(m_app->table().findRow(Laeufer, other), Differenz) != u"AUS"_s);
        QVERIFY(!fall->isEnabled());
    }
};

QTEST_MAIN(TestFormUndo)
#include "tst_formundo.moc"
