// The live page in a real browser (headless chromium) against the running program: runs timed at the
// laptop appear on the open page without a reload, only their changes sent; names are shown as text,
// never as markup; the page fits a 360 px phone; a phone cut off says so and comes back by itself.
#include "devtoolspage.h"
#include "floodconnections.h"
#include "formdriver.h"
#include "freeport.h"
#include "headlessbrowser.h"
#include "live/livepagefiles.h"
#include "live/livepublication.h"
#include "live/liverace.h"
#include "live/liveresults.h"
#include "live/liveserver.h"
#include "live/livesnapshot.h"
#include "storage/exportrows.h"
#include "temporaryprogram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Generous: the browser and the program share two busy cores with a sanitizer.
constexpr int pageTimeoutMs = 60000;

// What the reader sees, read in one go so a reload can't fall in between: the table's body
// rows as lists of their cells' text, the document's images, whether the search field the script
// shows is still hidden, and a mark a reload would wipe.
// What the reader sees, read in one go so a reload can't fall in between: the table's body rows as
// lists of their texts (a cell's lines apart: the name and its club, two runs), the document's
// images, whether the tools the script shows are still hidden, and a mark a reload would wipe.
const QString shownPage = u"({rows: [...document.querySelectorAll('#protokoll tbody tr')]"
                          u".map((row) => [...row.cells].flatMap((cell) => [...cell.childNodes]"
                          u".filter((node) => node.nodeName !== 'BR').map((node) => node.textContent))),"
                          u" images: document.getElementsByTagName('img').length,"
                          u" searchHidden: document.getElementById('werkzeuge').hidden,"
                          u" stayed: window.stayed === 1})"_s;

// How the page sits on the phone's screen: its width, and the numbers a line break split.
const QString pageFit =
    u"({width: document.documentElement.scrollWidth, screen: window.innerWidth,"
    u" broken: [...document.querySelectorAll('#protokoll td:not(:nth-child(3))')]"
    u".flatMap((cell) => [...cell.childNodes].filter((node) => node.nodeType === 3))"
    u".filter((text) => { const range = document.createRange(); range.selectNodeContents(text);"
    u" return range.getClientRects().length > 1; }).map((text) => text.textContent)})"_s;

const QString connectionNote = u"(() => { const note = document.getElementById('verbindung');"
                               u" return note.hidden ? '' : note.textContent; })()"_s;

const QString hostileName = u"<img src=x onerror=alert(1)>"_s;

QStringList firstRow(const QJsonObject& shown)
{
    return shown.value(u"rows"_s).toArray().at(0).toVariant().toStringList();
}

QByteArray described(const QString& method, const QList<QJsonObject>& events)
{
    QByteArray text = method.toUtf8() + ':';
    for (const QJsonObject& event : events)
        text += ' ' + QJsonDocument(event).toJson(QJsonDocument::Compact);
    return text;
}

// A live server of the test's own with the page's own files, showing races made here, so that a test
// can send what the program never would.
class PageServer
{
public:
    LivePublication publication;

    explicit PageServer(LiveServerLimits limits = {})
        : m_limits(limits)
    {
    }
    bool start(quint16 port)
    {
        m_server = std::make_unique<LiveServer>(publication, pageRoutes(), m_limits);
        QString error;
        return m_server->start(port, &error);
    }
    void stop() { m_server.reset(); }
    // The race with these runners, one run each, as the next version.
    LiveResults publish(const QStringList& names, std::optional<QByteArray> change = std::nullopt)
    {
        LiveRace race;
        race.title = u"Gaudirennen"_s;
        race.clockState = u"bereit"_s;
        race.columns = VisibleColumns(1);
        for (const int column : race.columns)
            race.headings.append(u"Spalte %1"_s.arg(column));
        for (qsizetype index = 0; index < names.size(); ++index) {
            ProtocolTable::Row row;
            row[ProtocolColumn::Platz] = QString::number(index + 1);
            row[ProtocolColumn::Nr] = QString::number(index + 1);
            row[ProtocolColumn::Laeufer] = names[index];
            row[ProtocolColumn::Ort] = u"Lofer"_s;
            race.rows.append(row);
        }
        LiveResults results = LiveResults::of(race, ++m_version, m_previous ? &*m_previous : nullptr);
        m_previous = results.basis;
        publication.publish(
            LiveSnapshot::of(results.page, results.json, change.value_or(results.change), m_version));
        return results;
    }

private:
    static LiveServer::Routes pageRoutes()
    {
        LiveServer::Routes routes;
        for (const LivePageFile& file : LivePageFile::all())
            routes.insert(file.path, {file.bytes, file.contentType});
        return routes;
    }

    LiveServerLimits m_limits;
    std::unique_ptr<LiveServer> m_server;
    quint64 m_version = 0;
    std::optional<LiveResults::Basis> m_previous;
};

const QString wholeRacePath = u"/ergebnisse.json"_s;

} // namespace

class TestLiveBrowser : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HeadlessBrowser> m_browser;
    std::unique_ptr<TemporaryProgram> m_program;
    std::unique_ptr<FormDriver> m_driver;
    std::unique_ptr<DevToolsPage> m_page;
    quint16 m_port = 0;

    FormDriver& start(int runs = 1)
    {
        if (m_port == 0)
            m_port = freePort();
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=724\nHeight=534\nSound=0\n"
                                 "Monitor=0\nFilterInd=2\nZeile=Gaudirennen\nTimer=0\nLauf=" +
                                 QByteArray::number(runs) +
                                 "\n"
                                 "[Live]\nEin=1\nPort=" +
                                 QByteArray::number(m_port) + "\n");
        m_driver = std::make_unique<FormDriver>();
        m_driver->start(m_program->files());
        return *m_driver;
    }
    QUrl address() const { return QUrl(u"http://127.0.0.1:%1/"_s.arg(m_port)); }
    QJsonObject shown() { return m_page->evaluate(shownPage).toObject(); }
    qsizetype rowCount() { return shown().value(u"rows"_s).toArray().size(); }

    // The page loaded with its script running and the event stream's first frame received.
    bool loadListening()
    {
        if (!m_page->load(address()))
            return false;
        return QTest::qWaitFor(
            [this] { return !m_page->events(u"Network.eventSourceMessageReceived"_s).isEmpty(); },
            pageTimeoutMs);
    }

    // A run by the keyboard of a runner with his own club.
    void timeRun(FormDriver& app, const QString& number, const QString& name, const QString& club,
                 std::uint32_t run)
    {
        app.enterRunner(number, name, u"45"_s);
        app.child<QLineEdit>(u"eVerein"_s)->setText(club);
        app.key(Qt::Key_F5);
        app.ticks.advance(run);
        app.key(Qt::Key_F9);
        app.key(Qt::Key_0, Qt::AltModifier);
    }
    QList<QStringList> programRows(FormDriver& app) const
    {
        QList<QStringList> rows = ExportRows(app.table(), VisibleColumns(app.form->protocol().runCount()));
        rows.removeFirst(); // the headings
        rows.removeIf([](const QStringList& row) { return row.join(QString()).isEmpty(); });
        return rows;
    }
    QList<QStringList> pageRows()
    {
        QList<QStringList> rows;
        for (const QJsonValue& row : shown().value(u"rows"_s).toArray())
            rows.append(row.toVariant().toStringList());
        return rows;
    }

    // When the page asked for the whole race, and when answers of a status came, in the browser's
    // seconds.
    QList<double> wholeRaceRequests() const
    {
        QList<double> times;
        for (const QJsonObject& event : m_page->events(u"Network.requestWillBeSent"_s)) {
            if (event[u"request"_s][u"url"_s].toString().endsWith(wholeRacePath))
                times.append(event[u"timestamp"_s].toDouble());
        }
        return times;
    }
    QString streamEncoding() const
    {
        for (const QJsonObject& event : m_page->events(u"Network.responseReceived"_s)) {
            const QJsonObject response = event[u"response"_s].toObject();
            if (response[u"url"_s].toString().endsWith(u"/ereignisse"_s))
                return response[u"headers"_s][u"Content-Encoding"_s].toString();
        }
        return {};
    }
    QList<double> wholeRaceAnswers(int status) const
    {
        QList<double> times;
        for (const QJsonObject& event : m_page->events(u"Network.responseReceived"_s)) {
            const QJsonObject response = event[u"response"_s].toObject();
            if (response[u"url"_s].toString().endsWith(wholeRacePath) &&
                response[u"status"_s].toInt() == status)
                times.append(event[u"timestamp"_s].toDouble());
        }
        return times;
    }

    void noneHappened(const QString& method)
    {
        const QList<QJsonObject> happened = m_page->events(method);
        QVERIFY2(happened.isEmpty(), described(method, happened).constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Missing chromium fails: CI installs it with scripts/deps.
        m_browser = std::make_unique<HeadlessBrowser>();
        QVERIFY2(m_browser->start(), qPrintable(m_browser->error()));
    }
    void cleanupTestCase() { m_browser.reset(); }
    void init()
    {
        m_port = 0;
        m_program = std::make_unique<TemporaryProgram>();
        m_page = std::make_unique<DevToolsPage>(m_browser->devToolsAddress());
        QVERIFY2(m_page->open(), qPrintable(m_page->error()));
    }
    void cleanup()
    {
        m_page.reset();
        m_driver.reset();
        m_program.reset();
    }

    // The open page takes the runs from the event stream: the same document, the program's rows in
    // the program's order, as each run moves the others' places.
    void runsAppearWithoutReload()
    {
        FormDriver& app = start();
        QVERIFY2(loadListening(), qPrintable(m_page->error()));
        QCOMPARE(rowCount(), 0);
        QCOMPARE(m_page->evaluate(u"window.stayed = 1"_s).toInt(), 1);
        const qsizetype loads = m_page->events(u"Page.loadEventFired"_s).size();

        app.timeRun(u"7"_s, u"Sepp"_s, u"45"_s, 44500);
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 1, pageTimeoutMs);
        QVERIFY(programRows(app).value(0).contains(u"Sepp"_s));
        QCOMPARE(pageRows(), programRows(app));
        // Closer to the handicap each: every new run takes first place.
        for (const auto& [number, name, run] :
             {std::tuple{u"8"_s, u"Anna"_s, 44800u}, std::tuple{u"9"_s, u"Vroni"_s, 44950u},
              std::tuple{u"10"_s, u"Kurt"_s, 43000u}}) {
            app.timeRun(number, name, u"45"_s, run);
            QTRY_COMPARE_WITH_TIMEOUT(pageRows(), programRows(app), pageTimeoutMs);
        }
        QCOMPARE(programRows(app).value(0).value(2), u"Vroni"_s);
        // Every run came as a change on the compressed stream: the page never asked for the whole.
        QCOMPARE(wholeRaceRequests(), QList<double>());
        QCOMPARE(streamEncoding(), u"gzip"_s);

        QVERIFY(shown().value(u"stayed"_s).toBool());
        QCOMPARE(m_page->events(u"Page.loadEventFired"_s).size(), loads);
        noneHappened(u"Runtime.exceptionThrown"_s);
    }

    void fitsANarrowPhone_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("script");
        QTest::newRow("one run, script") << 1 << true;
        QTest::newRow("one run, no script") << 1 << false;
        QTest::newRow("two runs, script") << 2 << true;
        QTest::newRow("two runs, no script") << 2 << false;
    }
    // A 360 px phone: no scrolling sideways with long names and clubs; the numbers are never broken.
    void fitsANarrowPhone()
    {
        QFETCH(int, runs);
        QFETCH(bool, script);
        FormDriver& app = start(runs);
        const QString club = u"Skiclub Unterschwarzenbach-Hinterglemm"_s;
        timeRun(app, u"107"_s, u"Schwarzenbacher-Obermoser Maximilian"_s, club, 62340);
        timeRun(app, u"108"_s, u"Oberhollenzer Bartholomäus"_s, club, 44990);
        if (runs == 2)
            timeRun(app, u"107"_s, u"Schwarzenbacher-Obermoser Maximilian"_s, club, 71230);
        QVERIFY(m_page->call(
            u"Emulation.setDeviceMetricsOverride"_s,
            {{u"width"_s, 360}, {u"height"_s, 740}, {u"deviceScaleFactor"_s, 2}, {u"mobile"_s, true}}));
        if (!script)
            QVERIFY(m_page->call(u"Emulation.setScriptExecutionDisabled"_s, {{u"value"_s, true}}));
        QVERIFY2(script ? loadListening() : m_page->load(address()), qPrintable(m_page->error()));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 2, pageTimeoutMs);

        const QJsonObject fit = m_page->evaluate(pageFit).toObject();
        QCOMPARE(fit.value(u"screen"_s).toInt(), 360);
        QVERIFY2(fit.value(u"width"_s).toInt() <= 360,
                 qPrintable(QString::number(fit.value(u"width"_s).toInt())));
        QCOMPARE(fit.value(u"broken"_s).toArray(), QJsonArray());
        QCOMPARE(pageRows(), programRows(app));
        noneHappened(u"Runtime.exceptionThrown"_s);
    }

    // The program ends under the page: it says so with the time of its last update and stops counting;
    // once the program is back, the page takes the whole race again and follows it.
    void cutOffSaysSoAndComesBack()
    {
        FormDriver& app = start();
        app.timeRun(u"7"_s, u"Sepp"_s, u"45"_s, 44500);
        QVERIFY2(loadListening(), qPrintable(m_page->error()));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 1, pageTimeoutMs);
        QCOMPARE(m_page->evaluate(connectionNote).toString(), QString());

        m_driver.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->evaluate(connectionNote).toString().isEmpty(), pageTimeoutMs);
        const QString note = m_page->evaluate(connectionNote).toString();
        QVERIFY2(QRegularExpression(u"^Verbindung unterbrochen – Stand \\d\\d:\\d\\d:\\d\\d$"_s)
                     .match(note)
                     .hasMatch(),
                 qPrintable(note));

        FormDriver& again = start();
        again.timeRun(u"8"_s, u"Anna"_s, u"45"_s, 44800);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->evaluate(connectionNote).toString(), QString(), pageTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(pageRows(), programRows(again), pageTimeoutMs);
        QCOMPARE(rowCount(), 2);
        noneHappened(u"Runtime.exceptionThrown"_s);
    }

    // A change that does not follow the version the page has (one was missed): the page takes the whole
    // race instead of the change.
    void missedVersionTakesTheWhole()
    {
        PageServer pages;
        m_port = freePort();
        QVERIFY(pages.start(m_port));
        pages.publish({u"Anna"_s});
        QVERIFY2(loadListening(), qPrintable(m_page->error()));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 1, pageTimeoutMs);

        LiveResults next = pages.publish({u"Anna"_s, u"Berta"_s});
        QByteArray missed = next.change;
        QVERIFY(missed.contains("\"basis\":1,"));
        missed.replace("\"basis\":1,", "\"basis\":7,").replace("Berta", "Falsch");
        pages.publish({u"Anna"_s, u"Berta"_s, u"Cilli"_s}, missed);
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 3, pageTimeoutMs);
        QCOMPARE(pageRows().value(1).value(2), u"Berta"_s);
        noneHappened(u"Runtime.exceptionThrown"_s);
    }

    // Cut off, then told by a full server to come back in 10 s (503, Retry-After): the page waits that
    // long before it asks again, then takes the whole race and follows the stream.
    void fullServerIsAskedAgainAfterItsWait()
    {
        LiveServerLimits limits;
        limits.maxConnectionsPerAddress = 12;
        PageServer pages(limits);
        m_port = freePort();
        QVERIFY(pages.start(m_port));
        pages.publish({u"Anna"_s});
        QVERIFY2(loadListening(), qPrintable(m_page->error()));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 1, pageTimeoutMs);

        pages.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->evaluate(connectionNote).toString().isEmpty(), pageTimeoutMs);
        QVERIFY(pages.start(m_port));
        std::vector<int> taken; // every place of the page's address
        for (int i = 0; i < 12; ++i)
            taken.push_back(connectWithoutWaiting(m_port, "127.0.0.1"));
        pages.publish({u"Anna"_s, u"Berta"_s});
        QTRY_VERIFY_WITH_TIMEOUT(!wholeRaceAnswers(503).isEmpty(), pageTimeoutMs);
        for (const int socket : taken)
            ::close(socket);

        QTRY_COMPARE_WITH_TIMEOUT(m_page->evaluate(connectionNote).toString(), QString(), pageTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 2, pageTimeoutMs);
        // The first request after the refusal came when the refusal said, not sooner.
        const double refused = wholeRaceAnswers(503).first();
        const QList<double> asked = wholeRaceRequests();
        const auto next = std::find_if(asked.begin(), asked.end(), [&](double at) { return at > refused; });
        QVERIFY(next != asked.end());
        QVERIFY2(*next - refused >= 9.9, qPrintable(QString::number(*next - refused)));
        pages.publish({u"Anna"_s, u"Berta"_s, u"Cilli"_s});
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 3, pageTimeoutMs);
        noneHappened(u"Runtime.exceptionThrown"_s);
    }

    // "Meine Nr." pins a start number by its exact text: its row is marked and its line gives its place,
    // the page scrolls to it, and the phone keeps the number for the next visit.
    void myNumberIsPinned()
    {
        PageServer pages;
        m_port = freePort();
        QVERIFY(pages.start(m_port));
        QStringList names;
        for (int runner = 1; runner <= 60; ++runner)
            names.append(u"Läufer %1"_s.arg(runner));
        pages.publish(names);
        QVERIFY(m_page->call(
            u"Emulation.setDeviceMetricsOverride"_s,
            {{u"width"_s, 360}, {u"height"_s, 740}, {u"deviceScaleFactor"_s, 2}, {u"mobile"_s, true}}));
        QVERIFY2(loadListening(), qPrintable(m_page->error()));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 60, pageTimeoutMs);
        const QString pin = u"(() => { const field = document.getElementById('meine'); field.value = '%1';"
                            u" field.dispatchEvent(new Event('input')); return true; })()"_s;
        const QString pinned =
            u"({marked: [...document.querySelectorAll('#protokoll tr.meine')]"
            u".map((row) => row.cells[1].textContent),"
            u" line: document.getElementById('meinlauf').textContent, scrolled: window.scrollY})"_s;
        QVERIFY(m_page->evaluate(pin.arg(u"5"_s)).toBool());
        QJsonObject shownPin = m_page->evaluate(pinned).toObject();
        QCOMPARE(shownPin[u"marked"_s].toArray(), QJsonArray({u"5"_s}));
        QVERIFY2(shownPin[u"line"_s].toString().startsWith(u"Nr. 5 Läufer 5: Platz 5"_s),
                 qPrintable(shownPin[u"line"_s].toString()));
        QVERIFY(m_page->evaluate(pin.arg(u"55"_s)).toBool());
        shownPin = m_page->evaluate(pinned).toObject();
        QCOMPARE(shownPin[u"marked"_s].toArray(), QJsonArray({u"55"_s}));
        QVERIFY(shownPin[u"scrolled"_s].toDouble() > 0);

        // The next version keeps the mark; the next visit the number.
        pages.publish(names + QStringList{u"Neu"_s});
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 61, pageTimeoutMs);
        QCOMPARE(m_page->evaluate(pinned).toObject()[u"marked"_s].toArray(), QJsonArray({u"55"_s}));
        QVERIFY2(loadListening(), qPrintable(m_page->error()));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->evaluate(pinned).toObject()[u"marked"_s].toArray(),
                                  QJsonArray({u"55"_s}), pageTimeoutMs);
        noneHappened(u"Runtime.exceptionThrown"_s);
    }

    void namesShownAsText_data()
    {
        QTest::addColumn<bool>("script");
        QTest::newRow("rows built by the script") << true;
        QTest::newRow("page without script") << false;
    }
    // A name that looks like markup: the cell's text, no element, no handler run.
    void namesShownAsText()
    {
        QFETCH(bool, script);
        FormDriver& app = start();
        // Without the page's security header, so markup that got in would really run its handler:
        // the check is on the page's own escaping.
        QVERIFY2(m_page->call(u"Page.setBypassCSP"_s, {{u"enabled"_s, true}}), qPrintable(m_page->error()));
        if (script) {
            QVERIFY2(loadListening(), qPrintable(m_page->error()));
            app.timeRun(u"7"_s, hostileName, u"45"_s, 44500);
            QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 1, pageTimeoutMs);
        } else {
            QVERIFY2(m_page->call(u"Emulation.setScriptExecutionDisabled"_s, {{u"value"_s, true}}),
                     qPrintable(m_page->error()));
            app.timeRun(u"7"_s, hostileName, u"45"_s, 44500);
            QVERIFY2(m_page->load(address()), qPrintable(m_page->error()));
        }
        const QJsonObject page = shown();
        // Hidden only while the script has not run: then this is the page as served.
        QCOMPARE(page.value(u"searchHidden"_s).toBool(), !script);
        QVERIFY2(firstRow(page).contains(hostileName), qPrintable(firstRow(page).join(u" | "_s)));
        QCOMPARE(page.value(u"images"_s).toInt(-1), 0);
        noneHappened(u"Page.javascriptDialogOpening"_s);
        noneHappened(u"Runtime.exceptionThrown"_s);
    }
};

QTEST_MAIN(TestLiveBrowser)
#include "tst_livebrowser.moc"
