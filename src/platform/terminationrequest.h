#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a logout, a shutdown, kill), SIGHUP (a closed terminal) and SIGINT (Ctrl+C) turned into a signal
// of the event loop: the handler only writes a byte to a pipe, the loop reads it. One instance at a time.
class TerminationRequest : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequest(QObject* parent = nullptr);
    ~TerminationRequest() override;

Q_SIGNALS:
    void requested();

private:
    void drain();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
