/*
 * Drives one browser tab over the DevTools protocol through a single WebSocket to the browser.
 * open connects, creates a blank target, attaches to it in flat mode and enables the Page, Network
 * and Runtime domains; call, load and evaluate then all go through send with the tab's session.
 * send posts a numbered command and spins the Qt event loop until receive has filed a reply under
 * that id or the socket leaves the connected state. receive files messages with an id into
 * m_replies and all others into m_events by method name. m_error keeps the reason of the latest
 * failure, and open must succeed before the tab commands carry a session.
 */
#include "devtoolspage.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Generous: the browser and the program under test share two busy cores with a sanitizer.
constexpr int connectTimeoutMs = 30000;
constexpr int replyTimeoutMs = 30000;
// Page loads get twice a reply's wait, since load waits for a reply and then for the load event.
constexpr int loadTimeoutMs = 60000;
// Used only by the destructor's close request.
constexpr int closeTimeoutMs = 5000;

} // namespace

// Receiving is wired up before open, so no message that arrives during the handshake is lost.
DevToolsPage::DevToolsPage(const QUrl& browser)
    : m_browser(browser)
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &DevToolsPage::receive);
}

DevToolsPage::~DevToolsPage()
{
    // Only a tab that open created is closed, and only over a live socket. The command goes
    // without a session, as a browser-level command, and its result is ignored.
    if (!m_target.isEmpty() && m_socket.state() == QAbstractSocket::ConnectedState)
        send(QStringLiteral("Target.closeTarget"), {{QStringLiteral("targetId"), m_target}}, {},
             closeTimeoutMs);
}

bool DevToolsPage::open()
{
    // Opening is asynchronous; qWaitFor keeps the event loop turning until the socket reports
    // ConnectedState or the time runs out.
    m_socket.open(m_browser);
    if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                         connectTimeoutMs)) {
        m_error = QStringLiteral("no connection to %1: %2").arg(m_browser.toString(), m_socket.errorString());
        return false;
    }
    // Sent with an empty session, so the message has no sessionId and the browser itself answers.
    const std::optional<QJsonObject> tab =
        send(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}},
             {}, replyTimeoutMs);
    if (!tab)
        return false;
    m_target = tab->value(QStringLiteral("targetId")).toString();
    // One connection for the browser and its tab: the tab's messages carry its session.
    const std::optional<QJsonObject> attached =
        send(QStringLiteral("Target.attachToTarget"),
             {{QStringLiteral("targetId"), m_target}, {QStringLiteral("flatten"), true}}, {}, replyTimeoutMs);
    if (!attached)
        return false;
    // Every later call sends this session, so the browser routes those commands to the tab.
    m_session = attached->value(QStringLiteral("sessionId")).toString();
    // Each domain must answer without error. Its events arrive only once it is enabled, and load
    // depends on Page's load events.
    for (const char* domain : {"Page.enable", "Network.enable", "Runtime.enable"}) {
        if (!call(QString::fromLatin1(domain)))
            return false;
    }
    return true;
}

std::optional<QJsonObject> DevToolsPage::call(const QString& method, const QJsonObject& params)
{
    return send(method, params, m_session, replyTimeoutMs);
}

bool DevToolsPage::load(const QUrl& address)
{
    // Counted before navigating, so a load event from an earlier page is not taken for this one:
    // with 2 already recorded, load waits for a third.
    const qsizetype loadsBefore = events(QStringLiteral("Page.loadEventFired")).size();
    const std::optional<QJsonObject> navigation =
        call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), address.toString()}});
    if (!navigation)
        return false;
    // A navigation that fails still gets a result, with errorText set; an empty errorText means
    // the navigation went ahead.
    if (const QString failure = navigation->value(QStringLiteral("errorText")).toString();
        !failure.isEmpty()) {
        m_error = address.toString() + QStringLiteral(": ") + failure;
        return false;
    }
    if (!QTest::qWaitFor([&] { return events(QStringLiteral("Page.loadEventFired")).size() > loadsBefore; },
                         loadTimeoutMs)) {
        m_error = address.toString() + QStringLiteral(" did not finish loading");
        return false;
    }
    return true;
}

QJsonValue DevToolsPage::evaluate(const QString& expression)
{
    const std::optional<QJsonObject> evaluated =
        call(QStringLiteral("Runtime.evaluate"),
             {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
    if (!evaluated)
        return QJsonValue::Undefined;
    // A thrown expression still gets a result, so exceptionDetails has to be checked; Undefined
    // keeps this case apart from a script that yields null.
    if (evaluated->contains(QStringLiteral("exceptionDetails"))) {
        m_error = QString::fromUtf8(
            QJsonDocument(evaluated->value(QStringLiteral("exceptionDetails")).toObject()).toJson());
        return QJsonValue::Undefined;
    }
    return evaluated->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

int DevToolsPage::post(const QString& method, const QJsonObject& params, const QString& session)
{
    // Ids start at 1 and only grow, so each reply can be matched to its command.
    QJsonObject message{{QStringLiteral("id"), ++m_lastId},
                        {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    // An empty session leaves sessionId out, which makes the command a browser-level one.
    if (!session.isEmpty())
        message.insert(QStringLiteral("sessionId"), session);
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return m_lastId;
}

std::optional<QJsonObject> DevToolsPage::send(const QString& method, const QJsonObject& params,
                                              const QString& session, int timeoutMs)
{
    const int id = post(method, params, session);
    // A browser that went away answers nothing: no use waiting for it.
    const bool answered = QTest::qWaitFor(
        [&] { return m_replies.contains(id) || m_socket.state() != QAbstractSocket::ConnectedState; },
        timeoutMs);
    // The wait ends early when the socket disconnects, so a missing reply can mean a timeout or a
    // closed connection; errorString tells which.
    if (!answered || !m_replies.contains(id)) {
        m_error = method + QStringLiteral(": no answer (%1)").arg(m_socket.errorString());
        return std::nullopt;
    }
    // take removes the reply, so m_replies only holds replies nobody has claimed yet.
    const QJsonObject reply = m_replies.take(id);
    if (reply.contains(QStringLiteral("error"))) {
        m_error = method + QStringLiteral(": ") +
                  QString::fromUtf8(QJsonDocument(reply.value(QStringLiteral("error")).toObject()).toJson());
        return std::nullopt;
    }
    return reply.value(QStringLiteral("result")).toObject();
}

void DevToolsPage::receive(const QString& message)
{
    // Text that is not a JSON object parses to an empty object, which has no id and is filed under
    // an empty method name.
    const QJsonObject received = QJsonDocument::fromJson(message.toUtf8()).object();
    if (received.contains(QStringLiteral("id"))) {
        m_replies.insert(received.value(QStringLiteral("id")).toInt(), received);
        return;
    }
    const QString method = received.value(QStringLiteral("method")).toString();
    // Every event is kept in arrival order, and load counts these lists.
    m_events[method].append(received.value(QStringLiteral("params")).toObject());
    // The answer goes out through post and not send, so receive never starts a nested wait; it
    // carries the event's own sessionId so it reaches the tab that opened the dialog.
    if (method == QStringLiteral("Page.javascriptDialogOpening")) {
        // Dismissed without waiting, or the page would stand still until it is answered.
        post(QStringLiteral("Page.handleJavaScriptDialog"), {{QStringLiteral("accept"), false}},
             received.value(QStringLiteral("sessionId")).toString());
    }
}
