#include "storage/openrun.h"
#include "storage/timingtape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

// The timing tape file: its lines, its place per day, and what a crash or a full disk leaves.
class TestTimingTape : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QDateTime m_now{QDate(2026, 3, 7), QTime(9, 5, 2, 345)};

    TimingTape tape()
    {
        return TimingTape([this] { return m_folder.path(); }, [this] { return m_now; });
    }
    QString tapePath(QDate day) const { return m_folder.filePath(TimingTape::fileName(day)); }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every line of a tape written by tape_writer is whole: it ends with a line end and carries its
    // number and its filler of the number's length.
    static void verifyWholeLines(const QString& path)
    {
        const QByteArray bytes = contents(path);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(bytes.back(), '\n');
        const QList<TapeRecord> records = TimingTape::read(path);
        QCOMPARE(records.size(), bytes.count('\n'));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const TapeLine& line = records[i].line;
            QCOMPARE(line.tick, std::uint32_t(i));
            QCOMPARE(line.data, QStringList({QString::number(i), QString(i % 4000, u'x')}));
        }
    }

private Q_SLOTS:
    void init()
    {
        for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files))
            QFile::remove(m_folder.filePath(name));
    }

    void lineFieldsAndRoundTrip_data()
    {
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QStringList{u"12,34"_s, u"7"_s} << QByteArray("12,34\t7");
        QTest::newRow("none") << QStringList{} << QByteArray();
        QTest::newRow("empty field") << QStringList{u""_s, u"x"_s} << QByteArray("\tx");
        QTest::newRow("umlauts") << QStringList{u"Jörg Müßig"_s}
                                 << QByteArray("J\xc3\xb6rg M\xc3\xbc\xc3\x9fig");
        QTest::newRow("pasted TAB and line ends")
            << QStringList{u"a\tb\r\nc"_s} << QByteArray("a\\tb\\r\\nc");
        QTest::newRow("umlaut, TAB and a character beyond the basic plane")
            << QStringList{u"\u00e4\t\U0001D11E"_s} << QByteArray("\xc3\xa4\\t\xf0\x9d\x84\x9e");
        QTest::newRow("backslashes") << QStringList{u"C:\\tmp\\n"_s, u"\\"_s}
                                     << QByteArray("C:\\\\tmp\\\\n\t\\\\");
        // Long fields are copied eight characters at a time: what must be encoded or escaped may stand
        // anywhere in or after such a step.
        QTest::newRow("long fields, a character to encode or escape behind the first eight")
            << QStringList{u"Abfahrtslauf Nord"_s,        u"Oberstdorf-\u00d6sch"_s, u"1234567\\89"_s,
                           u"ABCDEFGHIJKLMN\x7f\u0080"_s, u"abcdefgh\x01"_s,         u"abcdefghijklmnop\r"_s,
                           u"\uff21bcdefghij"_s,          u"abcdefghijklmno\u00e4"_s}
            << QByteArray(
                   "Abfahrtslauf Nord\tOberstdorf-\xc3\x96sch\t1234567\\\\89\tABCDEFGHIJKLMN\x7f\xc2\x80\t"
                   "abcdefgh\x01\tabcdefghijklmnop\\r\t\xef\xbc\xa1"
                   "bcdefghij\tabcdefghijklmno\xc3\xa4");
    }

    void lineFieldsAndRoundTrip()
    {
        QFETCH(QStringList, data);
        QFETCH(QByteArray, written);
        const TapeLine line{u"STOPP"_s, u"COM3"_s, 4294967295u, data};
        const QByteArray bytes = TimingTape::format(m_now, line);
        QByteArray expected = "2026-03-07 09:05:02.345\t4294967295\tSTOPP\tCOM3";
        if (!data.isEmpty())
            expected += '\t' + written;
        QCOMPARE(bytes, expected + '\n');

        const auto record = TimingTape::parse(bytes.chopped(1));
        QVERIFY(record);
        QCOMPARE(record->written, m_now);
        QCOMPARE(record->line.event, line.event);
        QCOMPARE(record->line.source, line.source);
        QCOMPARE(record->line.tick, line.tick);
        QCOMPARE(record->line.data, data);
    }

    void junkIsNoLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("too few fields") << QByteArray("2026-03-07 09:05:02.345\t1\tSTART");
        QTest::newRow("no time") << QByteArray("gestern\t1\tSTART\tTaste");
        QTest::newRow("negative tick") << QByteArray("2026-03-07 09:05:02.345\t-1\tSTART\tTaste");
        QTest::newRow("huge tick") << QByteArray("2026-03-07 09:05:02.345\t99999999999\tSTART\tTaste");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\t\t\t", 6);
    }

    void junkIsNoLine()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!TimingTape::parse(line));
    }

    // A tape copied on another system, its lines ending with CR LF, reads as the tape itself.
    void tapeWithCrLfReadsTheSame()
    {
        tape().write(QList<TapeLine>{{u"START"_s, u"Taste"_s, 2, {u"7"_s, u"Sepp"_s}},
                                     {u"STOPP"_s, u"Taste"_s, 3, {u"1,23"_s, u"a\r"_s}},
                                     {u"RESET"_s, u"Taste"_s, 4, {}}});
        const QString copy = m_folder.filePath(u"kopie.txt"_s);
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents(tapePath(m_now.date())).replace("\n", "\r\n"));
        file.close();
        int unreadable = -1;
        const QList<TapeRecord> read = TimingTape::read(copy, &unreadable);
        QCOMPARE(unreadable, 0);
        const QList<TapeRecord> original = TimingTape::read(tapePath(m_now.date()));
        QCOMPARE(read.size(), 3);
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].line.event, original[i].line.event);
            QCOMPARE(read[i].line.data, original[i].line.data);
        }
        QCOMPARE(read[1].line.data.last(), u"a\r"_s);
    }

    // Lines are added at the end, also by a later program run. A program run stays on the day of its
    // first line across midnight; the next program run starts the new day's file, or goes on with the
    // file it is told to.
    void appendsAcrossRunsAndDays()
    {
        tape().write({u"PROGRAMMSTART"_s, u"Programm"_s, 1, {u"boot"_s}});
        tape().write(
            QList<TapeLine>{{u"START"_s, u"Taste"_s, 2, {}}, {u"STOPP"_s, u"Taste"_s, 3, {u"0,00"_s}}});
        const QList<TapeRecord> first = TimingTape::read(tapePath(m_now.date()));
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[0].line.event, u"PROGRAMMSTART"_s);
        QCOMPARE(first[2].line.data, QStringList{u"0,00"_s});

        TimingTape running = tape();
        QVERIFY(running.write({u"TIMER"_s, u"Taste"_s, 4, {}}));
        m_now = QDateTime(QDate(2026, 3, 8), QTime(0, 0, 0, 1));
        QCOMPARE(running.path(), tapePath(QDate(2026, 3, 7)));
        QVERIFY(running.write({u"RESET"_s, u"Taste"_s, 5, {}}));
        QCOMPARE(TimingTape::read(tapePath(QDate(2026, 3, 7))).size(), 5);
        QVERIFY(!QFileInfo::exists(tapePath(QDate(2026, 3, 8))));

        TimingTape nextDay = tape();
        QVERIFY(nextDay.write({u"PROGRAMMSTART"_s, u"Programm"_s, 6, {u"boot"_s}}));
        QCOMPARE(TimingTape::read(tapePath(QDate(2026, 3, 8))).size(), 1);
        QCOMPARE(QFileInfo(tapePath(QDate(2026, 3, 8))).fileName(), u"Quendrel-Zeitband-2026-03-08.txt"_s);
        TimingTape goingOn = tape();
        goingOn.continueOn(tapePath(QDate(2026, 3, 7)));
        QVERIFY(goingOn.write({u"PROGRAMMSTART"_s, u"Programm"_s, 7, {u"boot"_s}}));
        QCOMPARE(TimingTape::read(tapePath(QDate(2026, 3, 7))).size(), 6);
    }

    // A tape that can't be written says so, and writes again once its folder is there.
    void unwritableTapeFailsAndRecovers()
    {
        QString folder = m_folder.filePath(u"missing"_s);
        TimingTape missing([&folder] { return folder; }, [this] { return m_now; });
        QVERIFY(!missing.write({u"START"_s, u"Taste"_s, 1, {}}));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(missing.write({u"START"_s, u"Taste"_s, 1, {}}));
        QCOMPARE(TimingTape::read(missing.path()).size(), 1);
    }

    // Where the backup's folder can't take the tape, the user's data folder does, from then on.
    void unwritableFolderFallsBackToUserData()
    {
        const QString userData = m_folder.filePath(u"data"_s);
        TimingTape fallingBack([this] { return m_folder.filePath(u"absent"_s); }, [this] { return m_now; });
        fallingBack.setFallbackFolder(userData);
        QVERIFY(fallingBack.write({u"START"_s, u"Taste"_s, 1, {}}));
        QVERIFY(QDir().mkpath(m_folder.filePath(u"absent"_s)));
        QVERIFY(fallingBack.write({u"STOPP"_s, u"Taste"_s, 2, {}}));
        QCOMPARE(fallingBack.path(), QDir(userData).filePath(TimingTape::fileName(m_now.date())));
        QCOMPARE(TimingTape::read(fallingBack.path()).size(), 2);
        QVERIFY(!QFileInfo::exists(
            QDir(m_folder.filePath(u"absent"_s)).filePath(TimingTape::fileName(m_now.date()))));
    }

    // The run a tape leaves open: its last clock event is a START; the boot id is the one it ran on.
    void openRun_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("openStart"); // the index of the open START, -1 for none
        QTest::addColumn<QString>("bootId");
        QTest::newRow("empty") << QStringList{} << -1 << QString();
        QTest::newRow("stopped") << QStringList{u"PROGRAMMSTART a"_s, u"START"_s, u"STOPP"_s} << -1
                                 << QString();
        QTest::newRow("reset") << QStringList{u"PROGRAMMSTART a"_s, u"START"_s, u"RESET"_s} << -1
                               << QString();
        QTest::newRow("abandoned") << QStringList{u"PROGRAMMSTART a"_s, u"START"_s, u"PROGRAMMSTART b"_s,
                                                  u"LAUF-ABGEBROCHEN"_s}
                                   << -1 << QString();
        QTest::newRow("crashed, started again")
            << QStringList{u"PROGRAMMSTART a"_s, u"START"_s, u"STOPP"_s,           u"RESET"_s,
                           u"START"_s,           u"ZELLE"_s, u"PROGRAMMSTART b"_s, u"PROTOKOLL-GEOEFFNET"_s}
            << 4 << u"a"_s;
        QTest::newRow("resumed and crashed again")
            << QStringList{u"PROGRAMMSTART a"_s, u"START"_s, u"PROGRAMMSTART a"_s, u"START"_s} << 3 << u"a"_s;
    }

    void openRun()
    {
        QFETCH(QStringList, events);
        QFETCH(int, openStart);
        QFETCH(QString, bootId);
        QList<TapeRecord> tape;
        for (const QString& event : events) {
            const QStringList parts = event.split(u' ');
            tape += TapeRecord{m_now, {parts[0], u"Taste"_s, std::uint32_t(tape.size()), parts.mid(1)}};
        }
        const std::optional<OpenRun> run = OpenRun::find(tape);
        QCOMPARE(run.has_value(), openStart >= 0);
        if (run) {
            QCOMPARE(run->start.line.tick, std::uint32_t(openStart));
            QCOMPARE(run->bootId, bootId);
        }
    }

    // A writer killed at any moment leaves whole lines, but for the last one when the kill came inside
    // its write: the next program run's first line ends that part and is read whole.
    void killedWriterLeavesWholeLines()
    {
        for (int kill = 0; kill < 5; ++kill) {
            QProcess writer;
            writer.start(QStringLiteral(QUENDREL_TAPE_WRITER), {u"loop"_s, m_folder.path()});
            QVERIFY(writer.waitForStarted());
            const QString path = tapePath(QDate::currentDate());
            QTRY_VERIFY(QFileInfo(path).size() > 0);
            QTest::qWait(10 + 20 * kill);
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            const QByteArray left = contents(path);
            const bool torn = !left.endsWith('\n');
            QCOMPARE(
                QProcess::execute(QStringLiteral(QUENDREL_TAPE_WRITER), {u"one"_s, u"7"_s, m_folder.path()}),
                0);
            int unreadable = 0;
            const QList<TapeRecord> records = TimingTape::read(path, &unreadable);
            QCOMPARE(unreadable, torn ? 1 : 0);
            QVERIFY(!records.isEmpty());
            QCOMPARE(records.last().line.data.value(0), u"7"_s);
            for (qsizetype i = 0; i + 1 < records.size(); ++i)
                QCOMPARE(records[i].line.tick, std::uint32_t(i));
            QFile::remove(path);
        }
    }

    // What a killed writer left unfinished gets its line end before the next line.
    void tornLastLineIsEndedBeforeTheNext()
    {
        const QString path = tapePath(m_now.date());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TimingTape::format(m_now, {u"START"_s, u"Taste"_s, 1, {}}) +
                   "2026-03-07 09:05:02.345\t2\tST");
        file.close();
        QVERIFY(tape().write({u"RESET"_s, u"Taste"_s, 3, {}}));
        int unreadable = 0;
        const QList<TapeRecord> records = TimingTape::read(path, &unreadable);
        QCOMPARE(unreadable, 1);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[1].line.event, u"RESET"_s);
    }

    // A disk that fills up in the middle of a line: the write fails and the part is taken back.
    void fullDiskLeavesWholeLines()
    {
        QCOMPARE(QProcess::execute(QStringLiteral(QUENDREL_TAPE_WRITER),
                                   {u"limit"_s, u"100000"_s, m_folder.path()}),
                 0);
        const QStringList tapes = QDir(m_folder.path()).entryList({u"Quendrel-Zeitband-*.txt"_s});
        QCOMPARE(tapes.size(), 1);
        verifyWholeLines(m_folder.filePath(tapes[0]));
    }
};

QTEST_GUILESS_MAIN(TestTimingTape)
#include "tst_timingtape.moc"
