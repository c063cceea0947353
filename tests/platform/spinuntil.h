#pragma once

#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Waits up to 5 s for a condition without handling any event of this thread, as a busy interface
// thread would.
inline bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 5000)
            return false;
        QThread::usleep(200);
    }
    return true;
}
