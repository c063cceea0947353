/*
 * Tests how a day's timing tape, written by live race sessions, is read back into program runs and
 * set against the backup file. Each test drives real RaceSession objects with a hand-advanced tick
 * source and fake line ports inside a fresh TemporaryProgram folder. It then damages, cuts or
 * overwrites the tape or the backup as a crash or an editor would, and checks what TapeReplay
 * reports or what a restarted session rebuilds. The expected texts such as "45,10" use a decimal
 * comma, which is why the German locale is set before any test runs.
 */
#include "manualticksource.h"
#include "platform/fakelineports.h"
#include "race/racesession.h"
#include "race/tapereplay.h"
#include "settings/cfgsettings.h"
#include "settings/racesettings.h"
#include "storage/immutablepath.h"
#include "storage/timingtape.h"
#include "temporaryprogram.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// Runners shared by all tests, their fields in the order of the start list columns used below;
// Berta's last field is written with a decimal comma.
const RunnerEntry Anna{u"1"_s, u"Anna"_s, u"Sölden"_s, u"45"_s};
const RunnerEntry Berta{u"2"_s, u"Berta"_s, u"Ötz"_s, u"46,5"_s};
const RunnerEntry Clara{u"3"_s, u"Clara"_s, u"Huben"_s, u"44"_s};

// Gives an empty array when the file can't be opened, so a missing backup reads as empty instead
// of failing here.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A QVERIFY failing in this helper only returns from the helper; the test is marked failed but its
// caller goes on.
void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The data rows as the backup holds them: the file without its header line.
QByteArray rowsOf(const QByteArray& backup)
{
    // indexOf gives -1 when there is no newline, so a file without one comes back whole; for
    // example, "head\nA\nB" gives "A\nB".
    return backup.mid(backup.indexOf('\n') + 1);
}

// The rows as texts, one a row, so a difference shows where it is.
QStringList texts(const QList<ProtocolTable::Row>& rows)
{
    // Cells are joined with '|', so a failed comparison prints one readable line per row.
    QStringList result;
    for (const ProtocolTable::Row& row : rows)
        result.append(QStringList(row.begin(), row.end()).join(u'|'));
    return result;
}

// Serialises rows the way TapeReplay stores them, so the result can be compared with or written as
// a backup body.
QByteArray storedRows(const QList<ProtocolTable::Row>& rows)
{
    ProtocolTable table;
    table.setRows(rows);
    return TapeReplay::storedRows(table);
}

} // namespace

// A day's tape read back: its program runs, the lines it can't use, and what a crash left out of the
// backup. The tapes are written by live sessions, then damaged or cut as a crash or an editor would.
class TestTapeReplay : public QObject
{
    Q_OBJECT

private:
    // Recreated in init(), so tapes and backups never carry over from one test to the next.
    std::unique_ptr<TemporaryProgram> m_program;
    // Advanced only by hand in run() and in the tests, so each run's time is exact: 45100 ms shows
    // up as "45,10".
    ManualTickSource m_ticks{5000};
    FakeLinePorts m_ports;

    // Each call begins a new program run on the tape, with a zero countdown and the given run
    // count, which the replay must later report back as runCount.
    std::unique_ptr<RaceSession> startSession(int runCount)
    {
        auto session = std::make_unique<RaceSession>(
            RaceSession::Environment{m_ticks, m_ports, m_program->files(), m_program->path(u"boot_id"_s)});
        RaceSettings settings;
        settings.timer = 0;
        settings.lauf = runCount;
        session->begin(settings);
        return session;
    }

    // The 20000 ms gap after reset keeps consecutive runs apart on the clock; a failed QVERIFY
    // here leaves the session as it was.
    void run(RaceSession& session, const RunnerEntry& runner, std::uint32_t milliseconds)
    {
        session.setRunner(runner);
        QVERIFY(session.start());
        m_ticks.advance(milliseconds);
        QVERIFY(session.stop());
        QVERIFY(session.reset());
        m_ticks.advance(20000);
    }

    // A healthy tape of one program run: runs, a second run, an edit in the grid, a fall.
    QList<ProtocolTable::Row> writeTape()
    {
        // Two runs per runner: Anna runs twice, which is why three runners give three filled rows,
        // not four runs.
        const auto session = startSession(2);
        run(*session, Anna, 45100);
        run(*session, Berta, 47000);
        run(*session, Anna, 44900);
        ProtocolTable& table = session->protocol().table();
        // The grid edit renames Berta to "Bertha"; the replayed rows only match if the replay
        // applies edits as well as runs.
        table.setData(table.index(table.findRow(Nr, u"2"_s), Laeufer), u"Bertha"_s, Qt::EditRole);
        run(*session, Clara, 43000);
        // The fall is marked on Clara's row, the row of the run that just stopped.
        session->markFallen(session->stoppedRunRow());
        session->end();
        // The rows at the end are what every damaged variant must still replay to.
        return table.rows();
    }

    QString tapePath() const
    {
        // Today's tape name in the program folder, where these sessions write their tape.
        return QDir(m_program->files().programDir).filePath(TimingTape::fileName(QDate::currentDate()));
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { m_program = std::make_unique<TemporaryProgram>(); }

    // Worked count for "all of them": 1 torn + 3 junk + 1 unknown + 1 unfitting + 0 headless = 6;
    // the junk case inserts four lines but only three are expected as skipped.
    void damagedTapeReplaysWhatItCan_data()
    {
        QTest::addColumn<QStringList>("damages");
        QTest::addColumn<int>("skipped");
        QTest::newRow("whole") << QStringList{} << 0;
        QTest::newRow("torn last line") << QStringList{u"torn"_s} << 1;
        QTest::newRow("junk lines") << QStringList{u"junk"_s} << 3;
        QTest::newRow("unknown event") << QStringList{u"unknown"_s} << 1;
        QTest::newRow("row line not fitting the protocol") << QStringList{u"unfitting"_s} << 1;
        QTest::newRow("no PROGRAMMSTART at the top") << QStringList{u"headless"_s} << 0;
        QTest::newRow("all of them") << QStringList{u"torn"_s, u"junk"_s, u"unknown"_s, u"unfitting"_s,
                                                    u"headless"_s}
                                     << 6;
    }
    void damagedTapeReplaysWhatItCan()
    {
        QFETCH(QStringList, damages);
        QFETCH(int, skipped);
        const QList<ProtocolTable::Row> rows = writeTape();
        QList<QByteArray> lines = contents(tapePath()).split('\n');
        // The tape ends with a newline, so split leaves an empty last element; taking it checks
        // that the file was complete before any damage.
        QCOMPARE(lines.takeLast(), QByteArray());
        QVERIFY(lines.first().contains("\tPROGRAMMSTART\t"));
        QByteArray torn;
        for (const QString& damage : damages) {
            if (damage == u"torn") {
                const QByteArray& last = lines.last();
                // The whole last line stays; half of it is appended after the final newline
                // without a newline of its own, as a write cut off by a crash leaves it.
                torn = last.left(last.size() / 2);
            } else if (damage == u"junk") {
                // Inserted after the first lines, inside the run: plain text, an empty line, a
                // tab-separated line with an event-like shape, and binary bytes.
                lines.insert(3, "kaputt");
                lines.insert(4, "");
                lines.insert(5, "gestern\t17\tSTOPP\tTaste\t45,10");
                // The length is given explicitly because the bytes contain a zero, at which a
                // plain string literal would end.
                lines.insert(6, QByteArray("\xff\xfe\x00\x01", 4));
            } else if (damage == u"unknown") {
                // Built with the tape's own formatter so that only the event name is foreign;
                // chopped(1) drops the trailing newline, since the lines are joined with '\n'
                // again later.
                lines.insert(lines.size() - 1, TimingTape::format(QDateTime::currentDateTime(),
                                                                  {u"UNBEKANNT"_s, u"Taste"_s, 1, {u"x"_s}})
                                                   .chopped(1));
            } else if (damage == u"unfitting") {
                // A ZEILE line tells the row a STOPP made; this one tells another row.
                for (QByteArray& line : lines) {
                    // Only the first ZEILE line naming Anna is changed, so exactly one line stops
                    // fitting the rows and one skip is expected.
                    if (line.contains("\tZEILE\t") && line.contains("\tAnna\t")) {
                        line.replace("\tAnna\t", "\tAnni\t");
                        break;
                    }
                }
            } else if (damage == u"headless") {
                // Dropping the PROGRAMMSTART line must still give one run and count no skipped
                // line.
                lines.removeFirst();
            }
        }
        // The torn half goes after the final newline, so every full line before it keeps its own
        // newline.
        overwrite(tapePath(), lines.join('\n') + '\n' + torn);

        const TapeReplay replay = TapeReplay::ofFile(tapePath());
        QCOMPARE(replay.skippedLines(), skipped);
        // Whatever the damage, the replay must find one ended run with the full rows and three
        // filled rows.
        QCOMPARE(replay.runs().size(), 1);
        const TapeReplay::ProgramRun& run = replay.runs().first();
        QCOMPARE(texts(run.rowsAtEnd), texts(rows));
        QVERIFY(!run.brokenOff);
        QCOMPARE(run.filledRows(), 3);
    }

    // Three program runs: one ended, one cut off by a crash, one ended again; each begins at its
    // PROGRAMMSTART and keeps its own protocol and run count.
    void runsSplitAtProgramStart()
    {
        // Program 1 is left without end(); its session is destroyed at the end of the loop, as a
        // crash would leave it.
        QList<QList<ProtocolTable::Row>> protocols;
        const QList<int> runCounts{1, 2, 2};
        for (int program = 0; program < 3; ++program) {
            const auto session = startSession(runCounts[program]);
            // Times 45000, 45100 and 45200 ms for Anna, Berta and Clara, one runner per program.
            run(*session, program == 0 ? Anna : program == 1 ? Berta : Clara, 45000 + 100 * program);
            protocols.append(session->protocol().table().rows());
            if (program != 1)
                session->end();
        }
        // The PROGRAMMSTART records are located independently of TapeReplay, to check where it
        // splits the tape.
        const QList<TapeRecord> tape = TimingTape::read(tapePath());
        QList<qsizetype> starts;
        for (qsizetype at = 0; at < tape.size(); ++at) {
            if (tape[at].line.event == u"PROGRAMMSTART")
                starts.append(at);
        }
        QCOMPARE(starts.size(), 3);
        // A sentinel after the last record, so starts[program + 1] - 1 is the last record of each
        // program, the last one included.
        starts.append(tape.size());

        const TapeReplay replay(tape);
        QCOMPARE(replay.skippedLines(), 0);
        QCOMPARE(replay.runs().size(), 3);
        for (int program = 0; program < 3; ++program) {
            const TapeReplay::ProgramRun& run = replay.runs()[program];
            // A run's from and to are the written times of its first and last tape record.
            QCOMPARE(run.from, tape[starts[program]].written);
            QCOMPARE(run.to, tape[starts[program + 1] - 1].written);
            QCOMPARE(run.brokenOff, program == 1);
            QCOMPARE(texts(run.rowsAtEnd), texts(protocols[program]));
            QCOMPARE(run.runCount, runCounts[program]);
            // Each program read the backup the one before left, and added one runner.
            QCOMPARE(run.filledRows(), program + 1);
        }
    }

    // A start list's headings come back with the protocol rebuilt from the tape, and the order a click on
    // a heading gave the rows last.
    void rebuiltProtocolKeepsTheStartListsHeadingsAndOrder()
    {
        // A tab-separated start list with CRLF line ends, whose headings the rebuilt protocol must
        // show.
        const QString list = m_program->path(u"startliste.txt"_s);
        overwrite(list, "Start-Nr.\tTeilnehmer\tVerein\tHandicap\r\n1\tAnna\tS\xF6lden\t45\r\n");
        {
            const auto session = startSession(1);
            QVERIFY(session->loadStartList(list));
            run(*session, Anna, 45100);
            run(*session, Clara, 43000);
            run(*session, Berta, 47000);
            // With true, the expected first row is Clara, the last of the three names in
            // alphabetical order.
            session->protocol().table().sortByHeader(Laeufer, true);
            session->end();
        }
        const TapeReplay replay = TapeReplay::ofFile(tapePath());
        const QStringList headings{u"Start-Nr."_s, u"Teilnehmer"_s, u"Verein"_s, u"Handicap"_s};
        QCOMPARE(replay.runs().last().headingsAtEnd, headings);
        // A second session in the same folder takes the replayed rows, headings and sort, and
        // writes them to the tape again.
        const auto rebuilt = startSession(1);
        rebuilt->takeRebuiltProtocol(tapePath(), replay.runs().last().rowsAtEnd,
                                     replay.runs().last().headingsAtEnd, replay.runs().last().headingSort);
        QCOMPARE(rebuilt->protocol().table().headerText(Nr), u"Start-Nr."_s);
        QCOMPARE(rebuilt->protocol().table().headerText(Vorgabezeit), u"Handicap"_s);
        QCOMPARE(rebuilt->protocol().table().rows(), replay.runs().last().rowsAtEnd);
        QCOMPARE(rebuilt->protocol().table().cell(0, Laeufer), u"Clara"_s);
        // Its own tape rebuilds the same again.
        QCOMPARE(TapeReplay::ofFile(tapePath()).runs().last().headingsAtEnd, headings);
    }

    // A crash between a change's tape line and its backup: the backup is the older one.
    void lostChanges_data()
    {
        QTest::addColumn<bool>("fallAfter");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("backup");
        // Each row sets whether Berta's fall follows her run, whether the program ends, and which
        // backup stands for the file.
        QTest::addColumn<QStringList>("told"); // empty: nothing lost
        const QString bertasRun = u"Lauf von Berta (Nr. 2): 47,00"_s;
        QTest::newRow("a STOPP after the last backup")
            << false << false << u"older"_s << QStringList{bertasRun};
        QTest::newRow("a STOPP and a fall")
            << true << false << u"older"_s << QStringList{bertasRun, u"Berta (Nr. 2) gestürzt"_s};
        QTest::newRow("no backup written at all")
            << false << false << u"none"_s << QStringList{u"Lauf von Anna (Nr. 1): 45,10"_s, bertasRun};
        QTest::newRow("the backup holds everything") << false << false << u"current"_s << QStringList{};
        QTest::newRow("the program ended") << false << true << u"older"_s << QStringList{};
        // A backup holding rows of another race is not taken as a stale copy of this one, so
        // nothing is reported as lost.
        QTest::newRow("a backup of another race") << false << false << u"other"_s << QStringList{};
    }
    void lostChanges()
    {
        QFETCH(bool, fallAfter);
        QFETCH(bool, ended);
        QFETCH(QString, backup);
        QFETCH(QStringList, told);
        QList<ProtocolTable::Row> rows;
        QByteArray older;
        QByteArray current;
        {
            const auto session = startSession(2);
            run(*session, Anna, 45100);
            // Taken after Anna's run only, so it lacks Berta's run and any fall that follows.
            older = contents(session->backupPath());
            run(*session, Berta, 47000);
            if (fallAfter)
                session->markFallen(session->protocol().table().findRow(Nr, u"2"_s));
            rows = session->protocol().table().rows();
            current = contents(session->backupPath());
            if (ended)
                session->end();
        }
        // A backup must exist after the first run, or the "older" rows would test nothing.
        QVERIFY(!older.isEmpty());
        // "none" uses an empty body, which makes every run on the tape count as lost.
        QByteArray backupRows = backup == u"older"     ? rowsOf(older)
                                : backup == u"current" ? rowsOf(current)
                                : backup == u"other"   ? storedRows({{u"1."_s, u"9"_s, u"Fremd"_s}})
                                                       : QByteArray();
        // An empty optional means nothing is missing; otherwise the result carries the told texts
        // and the rows the backup should have held.
        const auto lost = TapeReplay::lostChanges(TimingTape::read(tapePath()), backupRows);
        QCOMPARE(lost.has_value(), !told.isEmpty());
        if (!lost)
            return;
        QCOMPARE(lost->told, told);
        QCOMPARE(texts(lost->rows), texts(rows));
    }

    // The next start after the crash puts back what the backup lacks, says so, and backs it up; also
    // where the backup, read back and ranked, is not what its file holds.
    void restartPutsBackTheLostChanges_data()
    {
        QTest::addColumn<QString>("story");
        QTest::addColumn<int>("runCountAfter");
        QTest::addColumn<QString>("toldLast");
        // Each story ends with the older backup written back, as a crash between the tape line and
        // the backup write leaves it; toldLast is the last change the restart reports.
        QTest::newRow("a run") << u"run"_s << 2 << u"Lauf von Berta (Nr. 2): 47,00"_s;
        QTest::newRow("a new protocol for one run, and a run")
            << u"run count"_s << 1 << u"Lauf von Clara (Nr. 3): 43,00"_s;
        QTest::newRow("a run beside a row without a place")
            << u"no place"_s << 2 << u"Lauf von Berta (Nr. 2): 47,00"_s;
        QTest::newRow("a run, and a file of 10 million empty lines named as tomorrow's tape")
            << u"junk tape"_s << 2 << u"Lauf von Berta (Nr. 2): 47,00"_s;
    }
    void restartPutsBackTheLostChanges()
    {
        QFETCH(QString, story);
        QFETCH(int, runCountAfter);
        QFETCH(QString, toldLast);
        QList<ProtocolTable::Row> rows;
        QString backupPath;
        QByteArray older;
        {
            const auto session = startSession(2);
            // Done before any run, so the unplaced row is part of the rows that must come back.
            if (story == u"no place") {
                // A name typed into the empty protocol: the row has no place and stays out of the backup.
                ProtocolTable& table = session->protocol().table();
                table.setData(table.index(0, Laeufer), u"Nachmeldung"_s, Qt::EditRole);
            }
            run(*session, Anna, 45100);
            // The protocol switches to one run after Berta's run, so the older backup and the
            // restart must agree on a run count of 1.
            if (story == u"run count") {
                run(*session, Berta, 46000);
                CfgSettings chosen;
                chosen.countdownLength = 0;
                chosen.runCount = 1;
                session->applySettings(chosen, false);
            }
            // Taken before the last change of each story, so that change is missing from it.
            older = contents(session->backupPath());
            if (story == u"run count") {
                // Clears the protocol, so only Clara's run follows on the new protocol.
                session->clearProtocol();
                run(*session, Clara, 43000);
            } else {
                run(*session, Berta, 47000);
            }
            rows = session->protocol().table().rows();
            backupPath = session->backupPath();
        }
        // Puts the stale backup in place after the session is gone, as if it had crashed before
        // writing the new one.
        overwrite(backupPath, older);
        // Tomorrow's tape name holding 10 million newlines; the restart must still replay today's
        // tape with the same result.
        if (story == u"junk tape")
            overwrite(QDir(m_program->files().programDir)
                          .filePath(TimingTape::fileName(QDate::currentDate().addDays(1))),
                      QByteArray(10'000'000, '\n'));

        auto session = std::make_unique<RaceSession>(
            RaceSession::Environment{m_ticks, m_ports, m_program->files(), m_program->path(u"boot_id"_s)});
        QSignalSpy informed(session.get(), &RaceSession::informed);
        RaceSettings settings;
        settings.timer = 0;
        settings.lauf = runCountAfter;
        // begin() compares the tape with the backup, puts the lost changes back and emits informed
        // once.
        session->begin(settings);
        QCOMPARE(texts(session->protocol().table().rows()), texts(rows));
        QCOMPARE(informed.size(), 1);
        QVERIFY(informed.first().first().toString().endsWith(toldLast));
        // The backup on disk must now hold the restored rows.
        QCOMPARE(rowsOf(contents(backupPath)), storedRows(rows));
        // Put back once: nothing is lost any more.
        QVERIFY(!TapeReplay::lostChanges(TimingTape::read(tapePath()), rowsOf(contents(backupPath))));
    }

    // The tape's file refuses a line during a run: the tape goes on in the user's data folder, from the
    // whole protocol and the run on. The program dies later with a run on and a STOPP its backup lacks;
    // the start takes the moved tape, puts the STOPP back and offers the run. Where no backup was ever
    // written, the replay goes on back into the file the tape moved from.
    void tapeMovedDuringTheDay_data()
    {
        QTest::addColumn<bool>("backupLeft");
        QTest::addColumn<QStringList>("told");
        const QString clarasRun = u"Lauf von Clara (Nr. 3): 43,00"_s;
        QTest::newRow("the backup of the run after the move") << true << QStringList{clarasRun};
        QTest::newRow("no backup") << false
                                   << QStringList{u"Lauf von Anna (Nr. 1): 45,10"_s,
                                                  u"Lauf von Berta (Nr. 2): 47,00"_s, clarasRun};
    }
    void tapeMovedDuringTheDay()
    {
        QFETCH(bool, backupLeft);
        QFETCH(QStringList, told);
        // Skips when the folder can't be made immutable, since refusing a tape write depends on
        // it.
        SKIP_WITHOUT_IMMUTABLE_FILES(m_program->files().programDir);
        // Both sessions read the same boot id file, so the restart sees the same value as the
        // crashed session.
        overwrite(m_program->path(u"boot_id"_s), "boot-a\n");
        QString firstTape;
        QString backupPath;
        QByteArray older;
        QList<ProtocolTable::Row> rows;
        {
            const auto session = startSession(2);
            run(*session, Anna, 45100);
            firstTape = session->tapePath();
            // Locks the tape file while this block lasts, so the next tape line is refused and the
            // tape moves to the user's data folder.
            const ImmutablePath locked(firstTape);
            QVERIFY(locked.isSet());
            run(*session, Berta, 47000);
            // Taken after Berta's run, before Clara's run, which is written only to the moved
            // tape.
            older = contents(session->backupPath());
            run(*session, Clara, 43000);
            // Anna's run is left running for 1000 ms when the session is destroyed, which is what
            // the run offer checks later.
            session->setRunner(Anna);
            QVERIFY(session->start());
            m_ticks.advance(1000);
            rows = session->protocol().table().rows();
            backupPath = session->backupPath();
        }
        // Without any backup, the replay reaches back through the moved tape into the first tape
        // and reports all three runs.
        if (backupLeft)
            overwrite(backupPath, older);
        else
            QVERIFY(QFile::remove(backupPath));

        auto session = std::make_unique<RaceSession>(
            RaceSession::Environment{m_ticks, m_ports, m_program->files(), m_program->path(u"boot_id"_s)});
        QSignalSpy informed(session.get(), &RaceSession::informed);
        RaceSettings settings;
        settings.timer = 0;
        session->begin(settings);
        // The moved tape keeps the first tape's file name.
        const QString movedTape =
            QDir(m_program->files().userDataDir).filePath(QFileInfo(firstTape).fileName());
        QCOMPARE(session->tapePath(), movedTape);
        const QList<TapeRecord> moved = TimingTape::read(movedTape);
        // The moved tape opens with a line naming the tape it continues, followed by a STAND
        // record.
        QCOMPARE(moved[0].line.event, u"ZEITBAND-FORTSETZUNG-VON"_s);
        QCOMPARE(moved[0].line.data, QStringList{firstTape});
        QCOMPARE(moved[1].line.event, u"STAND"_s);
        QCOMPARE(texts(session->protocol().table().rows()), texts(rows));
        QCOMPARE(informed.size(), 1);
        QVERIFY2(informed.first().first().toString().endsWith(u"nachgetragen:\n\n"_s + told.join(u'\n')),
                 qPrintable(informed.first().first().toString()));
        // The run left open before the crash is offered for taking over.
        const auto offer = session->openRunOffer();
        QVERIFY(offer.has_value());
        QVERIFY2(offer->question.startsWith(u"Der Lauf von Anna (Nr. 1) läuft seit "_s),
                 qPrintable(offer->question));
    }
};

// Runs without a GUI; locale and temporary folders are all these tests need.
QTEST_GUILESS_MAIN(TestTapeReplay)
#include "tst_tapereplay.moc"
