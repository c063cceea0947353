/*
 * Tests how a race session becomes what phones receive. LiveResults::of renders the session as
 * one-line JSON and as a page without a script, LiveTableChange::between computes a compact change
 * between two tables, and LivePageWriter hands rendered races to a callback. Each race test builds
 * a fresh TemporaryProgram and RaceSession through startRace, drives time with ManualTickSource
 * and times runners through timeRun; cleanup drops both before the next test. The applied helper
 * replays a change as the page's script does, so a change is checked by rebuilding the new table
 * from the old one.
 */
#include "live/livepagefiles.h"
#include "live/livepagewriter.h"
#include "live/liverace.h"
#include "live/liveresults.h"
#include "live/livetablechange.h"
#include "manualticksource.h"
#include "platform/fakelineports.h"
#include "race/racesession.h"
#include "settings/racesettings.h"
#include "temporaryprogram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>
#include <mutex>

using namespace Qt::StringLiterals;

// A table of the visible columns of one run: place, number, name, club, handicap, time, difference.
LiveTable tableOf(const QList<QStringList>& rows)
{
    LiveTable table;
    table.headings = {u"Platz"_s,       u"Nr."_s,  u"Läufer"_s,   u"Ort"_s,
                      u"Vorgabezeit"_s, u"Zeit"_s, u"Differenz"_s};
    table.placeColumn = 0;
    for (const QStringList& cells : rows)
        table.rows.append({cells, cells.value(5) == u"AUS"_s});
    return table;
}

QStringList row(const QString& place, const QString& number, const QString& name,
                const QString& time = u"45,10"_s)
{
    // The difference is "0,10" for a timed row and "AUS" for a fallen one, matching what tableOf
    // marks as fallen.
    return {place, number, name, u"Lofer"_s, u"45,00"_s, time, time == u"AUS"_s ? time : u"0,10"_s};
}

// The rows a phone has after a change, as the page's script takes it: the order's runs from its own
// rows and those sent, then the places' runs (a number counts up, any other text repeats).
QList<LiveTable::Row> applied(const QList<LiveTable::Row>& rows, const QJsonObject& change)
{
    QList<LiveTable::Row> result;
    const QJsonArray sent = change.value(u"zeilen"_s).toArray();
    int next = 0;
    // Each order run is [first, count]: a first of 0 or more copies count old rows from that
    // index; a negative first takes the next count rows of "zeilen", so sent rows are used up in
    // order across all runs.
    for (const QJsonValue& run : change.value(u"reihenfolge"_s).toArray()) {
        const int first = run[0].toInt();
        for (int index = 0; index < run[1].toInt(); ++index) {
            if (first >= 0) {
                result.append(rows.value(first + index));
                continue;
            }
            const QJsonObject row = sent[next++].toObject();
            result.append(
                {row.value(u"zellen"_s).toVariant().toStringList(), row.value(u"gestuerzt"_s).toBool()});
        }
    }
    // Places are written after all rows are in place, over column 0, with at running on across
    // every run of "plaetze".
    int at = 0;
    for (const QJsonValue& run : change.value(u"plaetze"_s).toArray()) {
        const QString text = run[0].toString();
        bool number = false;
        const int first = text.toInt(&number);
        for (int index = 0; index < run[1].toInt(); ++index, ++at)
            result[at].cells[0] = index == 0 || !number ? text : QString::number(first + index);
    }
    return result;
}

// What the phones get: the race as JSON and as a page without a script, every text as text.
class TestLiveResults : public QObject
{
    Q_OBJECT

private:
    // Time only moves when advance is called, so every run lasts exactly the milliseconds given.
    ManualTickSource m_ticks{5000};
    FakeLinePorts m_ports;
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<RaceSession> m_session;

    // Builds a fresh program folder and session for each race, with settings.lauf as the number of
    // runs.
    void startRace(int runs)
    {
        m_program = std::make_unique<TemporaryProgram>();
        m_session = std::make_unique<RaceSession>(
            RaceSession::Environment{m_ticks, m_ports, m_program->files(), m_program->path(u"boot_id"_s)});
        RaceSettings settings;
        settings.timer = 0;
        settings.lauf = runs;
        m_session->begin(settings);
    }
    // Times one runner: start, move the manual clock by exactly milliseconds, stop, then reset so
    // the next runner can start; each step must succeed.
    void timeRun(const QString& number, const QString& name, std::uint32_t milliseconds)
    {
        m_session->setRunner({number, name, u"Lofer"_s, u"45,00"_s});
        QVERIFY(m_session->start());
        m_ticks.advance(milliseconds);
        QVERIFY(m_session->stop());
        QVERIFY(m_session->reset());
    }
    // qFatal ends the whole test program, not just the test, when the JSON does not parse; now
    // defaults to 1,000,000.
    QJsonObject json(qint64 now = 1'000'000) const
    {
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(LiveResults::of(*m_session, u"Gaudirennen"_s, now).json, &error);
        if (error.error != QJsonParseError::NoError)
            qFatal("not JSON: %s", qPrintable(error.errorString()));
        return document.object();
    }

private Q_SLOTS:
    // Sets the default locale to German (Germany) once, before any test builds its texts.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup()
    {
        // The session goes first because it was built from the program's files and path.
        m_session.reset();
        m_program.reset();
    }

    // The clock as the phones show it: ready, running since a moment of the wall clock, stopped with its
    // time.
    void clockStates()
    {
        startRace(2);
        QCOMPARE(json().value(u"uhr"_s).toObject(), (QJsonObject{{u"zustand"_s, u"bereit"_s}}));
        m_session->setRunner({u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s});
        QVERIFY(m_session->start());
        m_ticks.advance(12340);
        // "seit" is the wall-clock start of the run: now, 1,000,000, less the 12,340 ms run gives
        // 987,660.
        QCOMPARE(json(1'000'000).value(u"uhr"_s).toObject(),
                 (QJsonObject{{u"zustand"_s, u"läuft"_s}, {u"seit"_s, 1'000'000 - 12340}}));
        QCOMPARE(json().value(u"laeufer"_s).toObject(), (QJsonObject{{u"nr"_s, u"7"_s},
                                                                     {u"name"_s, u"Sepp"_s},
                                                                     {u"ort"_s, u"Lofer"_s},
                                                                     {u"vorgabezeit"_s, u"45,00"_s}}));
        QVERIFY(m_session->stop());
        QCOMPARE(json().value(u"uhr"_s).toObject(),
                 (QJsonObject{{u"zustand"_s, u"gestoppt"_s}, {u"zeit"_s, u"12,34"_s}}));
        // Compared with FormatRaceTime of the protocol's own best time, not with a fixed text.
        QCOMPARE(json().value(u"bestzeit"_s).toString(), FormatRaceTime(m_session->protocol().BestTime()));
    }

    // The protocol's visible columns for one and two runs, ranked, the fallen runner marked.
    void rankedRowsWithTheVisibleColumns_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("one run") << 1 << QStringList{u"Platz"_s,       u"Nr."_s,  u"Läufer"_s,   u"Ort"_s,
                                                     u"Vorgabezeit"_s, u"Zeit"_s, u"Differenz"_s};
        QTest::newRow("two runs") << 2 << QStringList{u"Platz"_s, u"Nr."_s,         u"Läufer"_s,
                                                      u"Ort"_s,   u"Vorgabezeit"_s, u"Lauf1"_s,
                                                      u"Lauf2"_s, u"Zeit"_s,        u"Differenz"_s};
    }
    void rankedRowsWithTheVisibleColumns()
    {
        QFETCH(int, runs);
        QFETCH(QStringList, headings);
        startRace(runs);
        timeRun(u"1"_s, u"Anna"_s, 44000);
        timeRun(u"2"_s, u"Berta"_s, 45100);
        // findRow searches the Laeufer column for Anna; her row is then marked fallen.
        m_session->markFallen(m_session->protocol().table().findRow(ProtocolColumn::Laeufer, u"Anna"_s));
        const QJsonObject table = json().value(u"protokoll"_s).toObject();
        QCOMPARE(table.value(u"spalten"_s).toArray().toVariantList(), QVariant(headings).toList());
        const QJsonArray rows = table.value(u"zeilen"_s).toArray();
        QCOMPARE(rows.size(), 2);
        for (int row = 0; row < 2; ++row) {
            const QJsonObject shown = rows[row].toObject();
            QStringList expected;
            for (int column :
                 (runs == 1 ? QList<int>{0, 1, 2, 3, 4, 7, 8} : QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}))
                expected += m_session->protocol().table().cell(row, column);
            QCOMPARE(shown.value(u"zellen"_s).toArray().toVariantList(), QVariant(expected).toList());
            // Only Anna's row, known by its name cell at index 2, carries "gestuerzt" true.
            QCOMPARE(shown.value(u"gestuerzt"_s).toBool(), expected[2] == u"Anna");
        }
        QCOMPARE(json().value(u"laeufe"_s).toInt(), runs);
    }

    // The JSON is one line, so that it is one data line of an event; the page's script and style are in
    // the program.
    void eventAndPageFiles()
    {
        startRace(2);
        const LiveResults results = LiveResults::of(*m_session, u"Gaudirennen"_s, 42);
        // No raw newline, so the whole JSON fits one data line of an event.
        QVERIFY(!results.json.contains('\n'));
        QCOMPARE(QJsonDocument::fromJson(results.json).object().value(u"jetzt"_s).toInteger(), 42);
        QStringList paths;
        for (const LivePageFile& file : LivePageFile::all()) {
            paths += QString::fromLatin1(file.path);
            // Each page file must hold more than 100 bytes and be named in the page as a quoted
            // path.
            QVERIFY(file.bytes.size() > 100);
            QVERIFY(results.page.contains(QByteArray("\"" + file.path + "\"")));
        }
        QCOMPARE(paths, (QStringList{u"/live.js"_s, u"/live.css"_s, u"/favicon.ico"_s}));
    }

    // Names and the title are text on the page and in the JSON, never markup.
    void textsAreNeverMarkup()
    {
        startRace(1);
        // A name that would run script if it reached the page as markup.
        const QString name = u"<img src=x onerror=alert(1)>"_s;
        timeRun(u"9\"&"_s, name, 45000);
        m_session->setRunner({u"3"_s, u"</td><script>"_s, u"A & B"_s, u"45,00"_s});
        const LiveResults results = LiveResults::of(*m_session, u"Rennen <b>\"Gaudi\"</b>"_s, 0);
        const QString page = QString::fromUtf8(results.page);
        QVERIFY(!page.contains(u"<img"_s));
        QVERIFY(!page.contains(u"<b>"_s));
        QVERIFY(!page.contains(u"</td><script>"_s));
        QVERIFY(page.contains(u"&lt;img src=x onerror=alert(1)&gt;"_s));
        QVERIFY(page.contains(u"Rennen &lt;b&gt;&quot;Gaudi&quot;&lt;/b&gt;"_s));
        // The only "<script" is the page's own tag; the runner name "</td><script>" appears only
        // escaped.
        QCOMPARE(page.count(u"<script"_s), 1); // the page's own, from the server
        const QJsonObject data = QJsonDocument::fromJson(results.json).object();
        // The JSON keeps every text as typed; escaping belongs to the page alone.
        QCOMPARE(data.value(u"titel"_s).toString(), u"Rennen <b>\"Gaudi\"</b>"_s);
        const QJsonArray cells = data.value(u"protokoll"_s)
                                     .toObject()
                                     .value(u"zeilen"_s)
                                     .toArray()[0]
                                     .toObject()
                                     .value(u"zellen"_s)
                                     .toArray();
        QCOMPARE(cells[2].toString(), name);
        QCOMPARE(cells[1].toString(), u"9\"&"_s);
    }

    // Whatever the operator pasted into a field comes back whole from the JSON, which stays one line,
    // and from the page.
    void everyTextSurvivesTheJson()
    {
        startRace(1);
        // Mixes a tab, CR LF, a backslash, quotes, the control character U+0001, umlauts, an emoji
        // outside the Basic Multilingual Plane and U+2028.
        const QString pasted = u"Tab\tZeile\r\nEnde \\ \"Zitat\" \u0001 Ümläut 🏔 \u2028"_s;
        m_session->setRunner({u"1"_s, pasted, pasted, u"45,00"_s});
        const LiveResults results = LiveResults::of(*m_session, pasted, 0);
        // The CR LF must reach the JSON escaped, or the JSON would no longer be one line.
        QVERIFY(!results.json.contains('\n'));
        QJsonParseError error;
        const QJsonObject data = QJsonDocument::fromJson(results.json, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(data.value(u"titel"_s).toString(), pasted);
        QCOMPARE(data.value(u"laeufer"_s).toObject().value(u"name"_s).toString(), pasted);
        QCOMPARE(data.value(u"laeufer"_s).toObject().value(u"ort"_s).toString(), pasted);
        QVERIFY(
            QString::fromUtf8(results.page).contains(u"\\ &quot;Zitat&quot; \u0001 Ümläut 🏔 \u2028"_s));
    }

    // Races handed to the writer faster than it writes: it never falls back to an older one and ends
    // with the newest; at its end a race still waiting is dropped without harm.
    void changesRebuildTheTable_data()
    {
        QTest::addColumn<QList<QStringList>>("before");
        QTest::addColumn<QList<QStringList>>("after");
        const QList<QStringList> three{row(u"1."_s, u"1"_s, u"Anna"_s), row(u"2."_s, u"2"_s, u"Berta"_s),
                                       row(u"3."_s, u"3"_s, u"Cilli"_s)};
        QTest::newRow("a new first place moves every place below")
            << three
            << QList<QStringList>{row(u"1."_s, u"4"_s, u"Dora"_s), row(u"2."_s, u"1"_s, u"Anna"_s),
                                  row(u"3."_s, u"2"_s, u"Berta"_s), row(u"4."_s, u"3"_s, u"Cilli"_s)};
        const auto numbered = [](int count, int from) {
            QList<QStringList> rows;
            for (int index = 0; index < count; ++index)
                rows.append(
                    row(QString::number(index + from), QString::number(100 + index), u"L%1"_s.arg(index)));
            return rows;
        };
        // Neu goes in at index 150 with place 151; every later row moves down one and its place
        // becomes index + 1, so the old 151st row now reads 152 and the last 301.
        QList<QStringList> inserted = numbered(300, 1);
        inserted.insert(150, row(u"151"_s, u"999"_s, u"Neu"_s));
        for (int index = 151; index < inserted.size(); ++index)
            inserted[index][0] = QString::number(index + 1);
        QTest::newRow("a run in the middle of 300, plain places") << numbered(300, 1) << inserted;
        QTest::newRow("a row deleted")
            << three << QList<QStringList>{row(u"1."_s, u"1"_s, u"Anna"_s), row(u"2."_s, u"3"_s, u"Cilli"_s)};
        QTest::newRow("a fallen runner leaves the places")
            << three
            << QList<QStringList>{row(u"1."_s, u"1"_s, u"Anna"_s), row(u"2."_s, u"3"_s, u"Cilli"_s),
                                  row(QString(), u"2"_s, u"Berta"_s, u"AUS"_s)};
        QTest::newRow("a tie") << three
                               << QList<QStringList>{row(u"1"_s, u"1"_s, u"Anna"_s),
                                                     row(u"1"_s, u"2"_s, u"Berta"_s),
                                                     row(u"3"_s, u"3"_s, u"Cilli"_s)};
        QTest::newRow("sorted by name, places kept")
            << three
            << QList<QStringList>{row(u"3."_s, u"3"_s, u"Cilli"_s), row(u"2."_s, u"2"_s, u"Berta"_s),
                                  row(u"1."_s, u"1"_s, u"Anna"_s)};
        QTest::newRow("a name corrected")
            << three
            << QList<QStringList>{row(u"1."_s, u"1"_s, u"Anna"_s), row(u"2."_s, u"2"_s, u"Bertl"_s),
                                  row(u"3."_s, u"3"_s, u"Cilli"_s)};
        // Identical rows, so rows of the old table cannot be told apart by their content.
        QTest::newRow("equal rows") << QList<QStringList>{row(u"1"_s, u"1"_s, u"Anna"_s),
                                                          row(u"1"_s, u"1"_s, u"Anna"_s)}
                                    << QList<QStringList>{row(u"1"_s, u"1"_s, u"Anna"_s),
                                                          row(u"1"_s, u"1"_s, u"Anna"_s),
                                                          row(u"3"_s, u"1"_s, u"Anna"_s)};
        // From three rows to none, and below from none to three, so the change must also handle an
        // empty side.
        QTest::newRow("cleared") << three << QList<QStringList>{};
        QTest::newRow("the first rows") << QList<QStringList>{} << three;
    }
    // The change a phone gets turns the table it has into the new one, and is small for a ranking.
    void changesRebuildTheTable()
    {
        QFETCH(QList<QStringList>, before);
        QFETCH(QList<QStringList>, after);
        const LiveTable old = tableOf(before);
        const LiveTable now = tableOf(after);
        const std::optional<QByteArray> change = LiveTableChange::between(old, now);
        // An engaged but empty change means nothing changed; every case here differs, so it must
        // carry content.
        QVERIFY(change && !change->isEmpty());
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(*change, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(applied(old.rows, object), now.rows);
        // At most the rows that are new or changed, besides the order and places.
        QVERIFY2(object.value(u"zeilen"_s).toArray().size() <= 3, change->constData());
        QVERIFY2(change->size() < 700, change->constData());
    }

    void noChangeOrNewHeadings()
    {
        const LiveTable table = tableOf({row(u"1."_s, u"1"_s, u"Anna"_s)});
        // Equal tables give an engaged but empty change; new headings give nullopt, as no change
        // can express them.
        QCOMPARE(LiveTableChange::between(table, table), std::optional<QByteArray>(QByteArray()));
        LiveTable twoRuns = table;
        twoRuns.headings.insert(5, u"Lauf1"_s);
        QCOMPARE(LiveTableChange::between(table, twoRuns), std::nullopt);
    }

    // Version by version, a change sends only the fields that changed: the clock at START, the new
    // row, its place and the last finisher at STOPP; the countdown sends its end.
    void versionsSendWhatChanged()
    {
        startRace(1);
        m_session->setRunner({u"7"_s, u"Sepp"_s, u"Lofer"_s, u"45,00"_s});
        // Builds the next version on the previous results' basis, with the version one higher.
        const auto next = [this](const LiveResults& before, qint64 now) {
            return LiveResults::of(LiveRace::of(*m_session, u"Gaudirennen"_s, now), before.version + 1,
                                   &before.basis);
        };
        const auto changeOf = [](const LiveResults& results) {
            // Skips "data: ", six characters, to reach the event's JSON.
            const QByteArray data = results.change.mid(results.change.indexOf("data: ") + 6).trimmed();
            return QJsonDocument::fromJson(data).object();
        };
        const LiveResults first = LiveResults::of(LiveRace::of(*m_session, u"Gaudirennen"_s, 1000), 1);
        // The first results have no basis to differ from, so they carry no change event.
        QVERIFY(first.change.isEmpty());
        QCOMPARE(QJsonDocument::fromJson(first.json).object().value(u"version"_s).toInt(), 1);

        QVERIFY(m_session->start());
        const LiveResults started = next(first, 2000);
        QVERIFY(started.change.startsWith("event: aenderung\ndata: {"));
        // START alters only the clock, so basis, clock and version are all that is sent.
        QCOMPARE(changeOf(started).keys(), (QStringList{u"basis"_s, u"uhr"_s, u"version"_s}));
        QCOMPARE(changeOf(started).value(u"basis"_s).toInt(), 1);

        m_ticks.advance(44500);
        QVERIFY(m_session->stop());
        const LiveResults stopped = next(started, 3000);
        const QJsonObject change = changeOf(stopped);
        QVERIFY2(change.contains(u"aenderung"_s), stopped.change.constData());
        QCOMPARE(change.value(u"zuletzt"_s).toObject().value(u"name"_s).toString(), u"Sepp"_s);
        // Sepp's 44500 ms against his handicap of 45,00 gives a difference of 0,50.
        QCOMPARE(change.value(u"zuletzt"_s).toObject().value(u"differenz"_s).toString(), u"0,50"_s);
        // The title did not change, so it is not sent.
        QVERIFY(!change.contains(u"titel"_s));

        QVERIFY(m_session->reset());
        m_session->clock().setCountdownLength(10);
        m_session->clock().armCountdown();
        QVERIFY(m_session->timer());
        m_ticks.advance(2500);
        const LiveResults counting = next(stopped, 5000);
        // A countdown of 10, with 2500 ms gone: the end is now 5000 plus the 7500 ms left.
        QCOMPARE(changeOf(counting).value(u"uhr"_s).toObject(),
                 (QJsonObject{{u"zustand"_s, u"Countdown"_s}, {u"ende"_s, 5000 + 7500}}));
    }

    void writerEndsWithTheNewestRace()
    {
        startRace(1);
        timeRun(u"1"_s, u"Anna"_s, 44000);
        // written is shared with the writer's callback, so every access holds the mutex.
        std::mutex mutex;
        QList<qint64> written;
        {
            LivePageWriter writer([&](LiveResults results) {
                const qint64 stand =
                    QJsonDocument::fromJson(results.json).object().value(u"jetzt"_s).toInteger();
                const std::lock_guard lock(mutex);
                written.append(stand);
            });
            // Two hundred races handed over in a row, each stamped through "jetzt" with its
            // number, faster than they can be written.
            for (qint64 stand = 1; stand <= 200; ++stand)
                writer.write(LiveRace::of(*m_session, u"Gaudirennen"_s, stand));
            // QTRY_VERIFY calls the lambda anew on every poll, until the last race written is 200.
            QTRY_VERIFY([&] {
                const std::lock_guard lock(mutex);
                return !written.isEmpty() && written.last() == 200;
            }());
            // Race 201 is handed over just before the writer is destroyed at the block's end; it
            // may be written or dropped.
            writer.write(LiveRace::of(*m_session, u"Gaudirennen"_s, 201));
        }
        const std::lock_guard lock(mutex);
        // The races written only ever ascend, and none appears twice.
        QVERIFY(std::is_sorted(written.begin(), written.end()));
        QCOMPARE(written.size(), QSet<qint64>(written.begin(), written.end()).size());
    }
};

// Runs the tests with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestLiveResults)
#include "tst_liveresults.moc"
