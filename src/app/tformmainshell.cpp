// The main window's header strip commands (date, help, information, web link) and its closing.
#include "audiencefeed.h"
#include "display/audiencedisplays.h"
#include "headerstrip.h"
#include "settings/makerwebaddress.h"
#include "tformmain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QUrl>

// Each call replaces the header's date panel with today's date and the current time, both in the
// system locale's short format and separated by three spaces.
void TFormMain::TimerDateTimer()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    m_header->PanelDate->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                                 locale.toString(now.time(), QLocale::ShortFormat));
}

// The file is checked first so that a missing help page gets its own message naming the path; a
// page that exists but cannot be opened by the desktop gets the second message.
void TFormMain::bHelpClick()
{
    const QString page = m_files.helpFile();
    if (!QFileInfo::exists(page)) {
        m_dialogs->showError(QStringLiteral("Die Hilfeseite fehlt: ") + page);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        m_dialogs->showError(QStringLiteral("Die Hilfeseite kann nicht geöffnet werden: ") + page);
}

// Shows the program name with the settings file path and the backup path, so the operator can find
// both files.
void TFormMain::bInfoClick()
{
    m_dialogs->showInformation(QCoreApplication::applicationName() +
                               QStringLiteral(" 4.6\n\nZeitmessung für Handicap-Abfahrtsrennen.\n"
                                              "Einstellungen: ") +
                               m_files.settingsFile + QStringLiteral("\nSicherungsdatei: ") +
                               m_session.backupPath());
}

void TFormMain::ImageDEClick()
{
    QDesktopServices::openUrl(QUrl(MakerWebAddress));
}

// Closing goes through unasked only when the clock is not running and the table is unchanged; a
// stopped clock with one edited cell still asks.
bool TFormMain::FormCloseQuery()
{
    if (!m_session.clock().isRunning() && !m_session.protocol().table().isChanged())
        return true;
    return m_dialogs->askYesNo(QStringLiteral("Beenden?"));
}

// A failed settings write is only reported; the close goes on.
void TFormMain::FormDestroy()
{
    m_session.end();
    m_settings = currentSettings();
    if (!m_settingsStore.write(m_settings))
        m_dialogs->showError(QStringLiteral("Die Einstellungen können nicht gespeichert werden: ") +
                             m_settingsStore.filePath());
}

void TFormMain::closeWithoutQuestion()
{
    shutDown();
    close();
}

// The m_shutDown flag makes every call after the first do nothing, so closeWithoutQuestion
// followed by the closeEvent that close() raises writes the backup and settings once.
void TFormMain::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    FormDestroy();
    if (m_feed)
        m_feed->displays().hideAll();
}

// After shutDown has run, the close is accepted without asking; an ignored event leaves the window
// open.
void TFormMain::closeEvent(QCloseEvent* event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}
