#include "headlessbrowser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 60000;
constexpr int endTimeoutMs = 15000;

// Whether a process of the group still runs. Zombies count as ended: they write nothing more, and
// reaping them is up to whoever adopted them.
bool groupRunning(pid_t group)
{
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        QFile status(QStringLiteral("/proc/%1/stat").arg(process));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent group ...": the name may hold spaces and parentheses.
        const QByteArray line = status.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toInt() == group && fields[0] != "Z")
            return true;
    }
    return false;
}

} // namespace

HeadlessBrowser::HeadlessBrowser()
{
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { readErrorOutput(); });
    // A group of its own, so its helper processes can be waited for; gone with this process too,
    // should a test crash.
    m_process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

HeadlessBrowser::~HeadlessBrowser()
{
    if (m_group <= 0)
        return;
    // SIGTERM lets the browser end its helpers; they write into the profile until they are gone.
    m_process.terminate();
    if (!m_process.waitForFinished(endTimeoutMs))
        m_process.kill();
    if (!QTest::qWaitFor([this] { return !groupRunning(m_group); }, endTimeoutMs)) {
        ::kill(-m_group, SIGKILL);
        if (!QTest::qWaitFor([this] { return !groupRunning(m_group); }, endTimeoutMs))
            qWarning("chromium's processes outlived SIGKILL");
    }
}

bool HeadlessBrowser::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("chromium is not installed (scripts/deps installs it)");
        return false;
    }
    if (!m_profile.isValid()) {
        m_error = QStringLiteral("no folder for the browser's profile");
        return false;
    }
    m_process.start(program,
                    {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                     QStringLiteral("--disable-gpu"), QStringLiteral("--remote-debugging-port=0"),
                     QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")});
    m_group = static_cast<pid_t>(m_process.processId());
    const bool listening =
        QTest::qWaitFor([this] { return !m_devTools.isEmpty() || m_process.state() == QProcess::NotRunning; },
                        startTimeoutMs);
    if (m_devTools.isEmpty()) {
        m_error = QStringLiteral("chromium gave no DevTools address (%1): %2")
                      .arg(listening ? QStringLiteral("it ended") : QStringLiteral("timed out"),
                           QString::fromLocal8Bit(m_errorOutput.right(2000)));
        return false;
    }
    return true;
}

void HeadlessBrowser::readErrorOutput()
{
    // Read on after the address too, so the pipe never fills and stalls the browser.
    const QByteArray output = m_process.readAllStandardError();
    if (!m_devTools.isEmpty())
        return;
    m_errorOutput += output;
    // Only a whole line: the address may arrive in two pieces.
    static const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)\\r?\\n"));
    const QRegularExpressionMatch found = listening.match(QString::fromLocal8Bit(m_errorOutput));
    if (found.hasMatch())
        m_devTools = QUrl(found.captured(1));
}
