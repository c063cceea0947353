#pragma once

#include <QObject>
#include <memory>

// The system ending the program turned into a signal of the event loop. On Linux: SIGTERM (a logout, a
// shutdown, kill), SIGHUP (a closed terminal) and SIGINT (Ctrl+C), whose handler only writes a byte to a
// pipe the loop reads. On Windows: the end of the session (a log-off, a shutdown) and a console's Ctrl+C
// or close. One instance at a time.
class TerminationRequest : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequest(QObject* parent = nullptr);
    ~TerminationRequest() override;

Q_SIGNALS:
    void requested();

private:
    // What the system needs for it: the pipe and its notifier, or the message filter.
    class Watch;
    std::unique_ptr<Watch> m_watch;
};
