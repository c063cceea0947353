#include "live/livepagefiles.h"
#include "live/livepagewriter.h"
#include "live/liverace.h"
#include "live/liveresults.h"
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

// What the phones get: the race as JSON and as a page without a script, every text as text.
class TestLiveResults : public QObject
{
    Q_OBJECT

private:
    ManualTickSource m_ticks{5000};
    FakeLinePorts m_ports;
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<RaceSession> m_session;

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
    void timeRun(const QString& number, const QString& name, std::uint32_t milliseconds)
    {
        m_session->setRunner({number, name, u"Lofer"_s, u"45,00"_s});
        QVERIFY(m_session->start());
        m_ticks.advance(milliseconds);
        QVERIFY(m_session->stop());
        QVERIFY(m_session->reset());
    }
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
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup()
    {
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
        QCOMPARE(json(1'000'000).value(u"uhr"_s).toObject(),
                 (QJsonObject{{u"zustand"_s, u"läuft"_s}, {u"seit"_s, 1'000'000 - 12340}}));
        QCOMPARE(json().value(u"laeufer"_s).toObject(), (QJsonObject{{u"nr"_s, u"7"_s},
                                                                     {u"name"_s, u"Sepp"_s},
                                                                     {u"ort"_s, u"Lofer"_s},
                                                                     {u"vorgabezeit"_s, u"45,00"_s}}));
        QVERIFY(m_session->stop());
        QCOMPARE(json().value(u"uhr"_s).toObject(),
                 (QJsonObject{{u"zustand"_s, u"gestoppt"_s}, {u"zeit"_s, u"12,34"_s}}));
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
            QCOMPARE(shown.value(u"gestuerzt"_s).toBool(), expected[2] == u"Anna");
        }
        QCOMPARE(json().value(u"laeufe"_s).toInt(), runs);
    }

    // The event pushed to the phones is the JSON as one data line; the page's script and style are in the
    // program.
    void eventAndPageFiles()
    {
        startRace(2);
        const LiveResults results = LiveResults::of(*m_session, u"Gaudirennen"_s, 42);
        QCOMPARE(results.event, "data: " + results.json + "\n\n");
        QVERIFY(!results.json.contains('\n'));
        QCOMPARE(QJsonDocument::fromJson(results.json).object().value(u"jetzt"_s).toInteger(), 42);
        QStringList paths;
        for (const LivePageFile& file : LivePageFile::all()) {
            paths += QString::fromLatin1(file.path);
            QVERIFY(file.bytes.size() > 100);
            QVERIFY(results.page.contains(QByteArray("\"" + file.path + "\"")));
        }
        QCOMPARE(paths, (QStringList{u"/live.js"_s, u"/live.css"_s, u"/favicon.ico"_s}));
    }

    // Names and the title are text on the page and in the JSON, never markup.
    void textsAreNeverMarkup()
    {
        startRace(1);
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
        QCOMPARE(page.count(u"<script"_s), 1); // the page's own, from the server
        const QJsonObject data = QJsonDocument::fromJson(results.json).object();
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
        const QString pasted = u"Tab\tZeile\r\nEnde \\ \"Zitat\" \u0001 Ümläut 🏔 \u2028"_s;
        m_session->setRunner({u"1"_s, pasted, pasted, u"45,00"_s});
        const LiveResults results = LiveResults::of(*m_session, pasted, 0);
        QVERIFY(!results.json.contains('\n'));
        QJsonParseError error;
        const QJsonObject data = QJsonDocument::fromJson(results.json, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(data.value(u"titel"_s).toString(), pasted);
        QCOMPARE(data.value(u"laeufer"_s).toObject().value(u"name"_s).toString(), pasted);
        QCOMPARE(data.value(u"laeufer"_s).toObject().value(u"ort"_s).toString(), pasted);
        QVERIFY(QString::fromUtf8(results.page).contains(u"\\ &quot;Zitat&quot; \u0001 Ümläut 🏔 \u2028"_s));
    }

    // Races handed to the writer faster than it writes: it never falls back to an older one and ends
    // with the newest; at its end a race still waiting is dropped without harm.
    void writerEndsWithTheNewestRace()
    {
        startRace(1);
        timeRun(u"1"_s, u"Anna"_s, 44000);
        std::mutex mutex;
        QList<qint64> written;
        {
            LivePageWriter writer([&](LiveResults results) {
                const qint64 stand = QJsonDocument::fromJson(results.json).object().value(u"jetzt"_s).toInteger();
                const std::lock_guard lock(mutex);
                written.append(stand);
            });
            for (qint64 stand = 1; stand <= 200; ++stand)
                writer.write(LiveRace::of(*m_session, u"Gaudirennen"_s, stand));
            QTRY_VERIFY([&] {
                const std::lock_guard lock(mutex);
                return !written.isEmpty() && written.last() == 200;
            }());
            writer.write(LiveRace::of(*m_session, u"Gaudirennen"_s, 201));
        }
        const std::lock_guard lock(mutex);
        QVERIFY(std::is_sorted(written.begin(), written.end()));
        QCOMPARE(written.size(), QSet<qint64>(written.begin(), written.end()).size());
    }
};

QTEST_GUILESS_MAIN(TestLiveResults)
#include "tst_liveresults.moc"
