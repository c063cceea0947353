/*
 * Turns SIGTERM, SIGHUP and SIGINT into the requested signal on the event loop through a pipe. The
 * handler only writes one byte to the write end, which is kept in a file-scope variable because a
 * handler gets no context. A QSocketNotifier on the read end drains the pipe and emits requested.
 * Watch installs the handlers on construction and restores the defaults on destruction.
 */
#include "terminationrequest.h"

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int writeEnd = -1;

// A logout or shutdown (SIGTERM), a closed terminal (SIGHUP), Ctrl+C (SIGINT).
constexpr std::array EndingSignals{SIGTERM, SIGHUP, SIGINT};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
}

} // namespace

class TerminationRequest::Watch
{
public:
    explicit Watch(TerminationRequest& request)
    {
        // Non-blocking: a full pipe makes the handler's write fail instead of blocking inside the
        // handler, and drain's loop ends once the pipe is empty.
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        writeEnd = m_pipe[1];
        m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, &request);
        QObject::connect(m_notifier, &QSocketNotifier::activated, &request, [this, &request] {
            drain();
            Q_EMIT request.requested();
        });
        struct sigaction action
        {
        };
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int ending : EndingSignals)
            ::sigaction(ending, &action, nullptr);
    }
    ~Watch()
    {
        if (m_pipe[0] < 0)
            return;
        for (const int ending : EndingSignals)
            std::signal(ending, SIG_DFL);
        writeEnd = -1;
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    void drain()
    {
        char bytes[16];
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
        }
    }

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

TerminationRequest::TerminationRequest(QObject* parent)
    : QObject(parent)
    , m_watch(std::make_unique<Watch>(*this))
{
}

TerminationRequest::~TerminationRequest() = default;
