#include "platform/terminationrequest.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <windows.h>

namespace {

QPointer<TerminationRequest> current;

// A console's Ctrl+C, Ctrl+Break or its window closed, and a log-off or shutdown seen by a console
// program: handled on a thread of the system's, so handed to the loop.
BOOL WINAPI onConsoleEvent(DWORD)
{
    if (!current)
        return FALSE;
    QMetaObject::invokeMethod(
        current.data(), [] { Q_EMIT current->requested(); }, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

// The end of the session reaches the program's windows as WM_ENDSESSION; once its handler returns,
// Windows may end the process, so the request is handled at once, on the loop's own thread.
class TerminationRequest::Watch : public QAbstractNativeEventFilter
{
public:
    explicit Watch(TerminationRequest& request)
        : m_request(request)
    {
        current = &request;
        ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->installNativeEventFilter(this);
    }
    ~Watch() override
    {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
        ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
        current = nullptr;
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const auto* windowsMessage = static_cast<const MSG*>(message);
        if (windowsMessage->message != WM_ENDSESSION || !windowsMessage->wParam || m_ended)
            return false;
        m_ended = true;
        Q_EMIT m_request.requested();
        // What the request queued (the accepted close) is done before Windows ends the process.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return false;
    }

private:
    TerminationRequest& m_request;
    bool m_ended = false;
};

TerminationRequest::TerminationRequest(QObject* parent)
    : QObject(parent)
    , m_watch(std::make_unique<Watch>(*this))
{
}

TerminationRequest::~TerminationRequest() = default;
