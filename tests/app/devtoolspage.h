#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QUrl>
#include <QWebSocket>
#include <optional>

// One tab of a browser, driven through the DevTools protocol over the browser's WebSocket. Every wait
// keeps the Qt event loop running, so the program under test goes on while the browser answers.
class DevToolsPage : public QObject
{
    Q_OBJECT

public:
    explicit DevToolsPage(const QUrl& browser);
    ~DevToolsPage() override;

    // Connects, opens a blank tab and subscribes to its page and network events; false with the
    // reason in error() when it can't.
    bool open();
    QString error() const { return m_error; }

    // A command to the tab; its result, or none with the reason in error().
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {});
    // Goes to the address and waits for the page's load event.
    bool load(const QUrl& address);
    // The value of a script expression in the page; undefined, with the reason in error(), when it threw.
    QJsonValue evaluate(const QString& expression);

    // The parameters of each event of this name the tab sent so far. JavaScript dialogs are dismissed
    // as they open.
    QList<QJsonObject> events(const QString& method) const { return m_events.value(method); }

private:
    int post(const QString& method, const QJsonObject& params, const QString& session);
    std::optional<QJsonObject> send(const QString& method, const QJsonObject& params, const QString& session,
                                    int timeoutMs);
    void receive(const QString& message);

    QUrl m_browser;
    QWebSocket m_socket;
    QString m_target;
    QString m_session;
    int m_lastId = 0;
    QHash<int, QJsonObject> m_replies;
    QHash<QString, QList<QJsonObject>> m_events;
    QString m_error;
};
