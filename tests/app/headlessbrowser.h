#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/types.h>

// Debian's chromium without a window, on a profile of its own that goes with it, driven through
// its DevTools protocol.
class HeadlessBrowser
{
public:
    HeadlessBrowser();
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // Starts it and waits for its DevTools address; false with the reason in error() when it can't.
    bool start();
    QUrl devToolsAddress() const { return m_devTools; }
    QString error() const { return m_error; }

private:
    void readErrorOutput();

    QTemporaryDir m_profile;
    QProcess m_process;
    QByteArray m_errorOutput;
    pid_t m_group = 0;
    QUrl m_devTools;
    QString m_error;
};
