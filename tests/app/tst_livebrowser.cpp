// The live page in a real browser (headless chromium) against the running program: a run timed at
// the laptop appears on the open page without a reload, and names are shown as text, never as markup.
#include "devtoolspage.h"
#include "formdriver.h"
#include "freeport.h"
#include "headlessbrowser.h"
#include "storage/exportrows.h"
#include "temporaryprogram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Generous: the browser and the program share two busy cores with a sanitizer.
constexpr int pageTimeoutMs = 60000;

// What the reader sees, read in one go so a reload can't fall in between: the table's body
// rows as lists of their cells' text, the document's images, whether the search field the script
// shows is still hidden, and a mark a reload would wipe.
const QString shownPage = u"({rows: [...document.querySelectorAll('#protokoll tbody tr')]"
                          u".map((row) => [...row.cells].map((cell) => cell.textContent)),"
                          u" images: document.getElementsByTagName('img').length,"
                          u" searchHidden: document.getElementById('suche').hidden,"
                          u" stayed: window.stayed === 1})"_s;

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

    FormDriver& start()
    {
        m_port = freePort();
        m_program->writeSettings("Port1=0\nPort2=0\nAlg=0\nLeft=0\nTop=0\nWidth=724\nHeight=534\nSound=0\n"
                                 "Monitor=0\nFilterInd=2\nZeile=Gaudirennen\nTimer=0\nLauf=1\n"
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

    // The open page takes the run from the event stream: the same document, the program's row.
    void runAppearsWithoutReload()
    {
        FormDriver& app = start();
        QVERIFY2(loadListening(), qPrintable(m_page->error()));
        QCOMPARE(rowCount(), 0);
        QCOMPARE(m_page->evaluate(u"window.stayed = 1"_s).toInt(), 1);
        const qsizetype loads = m_page->events(u"Page.loadEventFired"_s).size();

        app.timeRun(u"7"_s, u"Sepp"_s, u"45"_s, 44500);
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 1, pageTimeoutMs);

        const QJsonObject page = shown();
        QVERIFY(page.value(u"stayed"_s).toBool());
        QCOMPARE(m_page->events(u"Page.loadEventFired"_s).size(), loads);
        const QStringList programRow =
            ExportRows(app.table(), VisibleColumns(app.form->protocol().runCount())).value(1);
        QVERIFY(programRow.contains(u"Sepp"_s));
        QCOMPARE(firstRow(page), programRow);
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
