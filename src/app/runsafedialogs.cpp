/*
 * Wraps another OperatorDialogs. Questions, file dialogs and the printer dialog pass straight
 * through. Information and errors that come during a run are queued instead, and their text goes
 * on the notice line. showHeldBack() replays them once the run is off, and a standing notice from
 * showNotice() shares the same line.
 */
#include "runsafedialogs.h"

#include <QLabel>

RunSafeDialogs::RunSafeDialogs(OperatorDialogs& dialogs, QLabel& noticeLine, std::function<bool()> runIsOn)
    : m_dialogs(dialogs)
    , m_noticeLine(noticeLine)
    , m_runIsOn(std::move(runIsOn))
{
}

bool RunSafeDialogs::askYesNo(const QString& question)
{
    return m_dialogs.askYesNo(question);
}

bool RunSafeDialogs::askTakeStartList(const StartListSheet& sheet)
{
    return m_dialogs.askTakeStartList(sheet);
}

std::optional<int> RunSafeDialogs::askChoice(const QString& title, const QString& text,
                                             const QStringList& items, int preselected)
{
    return m_dialogs.askChoice(title, text, items, preselected);
}

std::optional<OperatorDialogs::SaveChoice> RunSafeDialogs::askSaveFile(const QString& folder,
                                                                       const QString& fileName,
                                                                       const QStringList& kindFilters,
                                                                       int kindIndex)
{
    return m_dialogs.askSaveFile(folder, fileName, kindFilters, kindIndex);
}

std::optional<QString> RunSafeDialogs::askOpenFile(const QString& folder, const QString& filter,
                                                   const QString& defaultSuffix)
{
    return m_dialogs.askOpenFile(folder, filter, defaultSuffix);
}

void RunSafeDialogs::showInformation(const QString& text)
{
    show({false, text});
}

void RunSafeDialogs::showError(const QString& text)
{
    show({true, text});
}

bool RunSafeDialogs::askPrinter(QPrinter& printer)
{
    return m_dialogs.askPrinter(printer);
}

void RunSafeDialogs::show(const Message& message)
{
    if (!m_runIsOn()) {
        // With no run on, the message goes straight to the wrapped dialogs.
        message.error ? m_dialogs.showError(message.text) : m_dialogs.showInformation(message.text);
        return;
    }
    // Messages are held back in order, and the line always shows the newest one.
    m_heldBack.append(message);
    showLine(message.text);
}

// A text such as "a\nb" shows as "a b".
void RunSafeDialogs::showLine(const QString& text)
{
    // One line: the newest text, its lines joined.
    m_noticeLine.setText(QString(text).replace(u'\n', u' '));
    m_noticeLine.show();
}

void RunSafeDialogs::showHeldBack()
{
    // The line falls back to the standing notice, or is hidden if there is none.
    if (m_notice.isEmpty())
        hideLine();
    else
        showLine(m_notice);
    // The list is emptied before the replay, so if a run is on again, show() holds the messages
    // back once more in the fresh list.
    const QList<Message> waiting = std::exchange(m_heldBack, {});
    for (const Message& message : waiting)
        show(message);
}

void RunSafeDialogs::showNotice(const QString& text)
{
    m_notice = text;
    showLine(text);
}

void RunSafeDialogs::clearNotice()
{
    m_notice.clear();
    // Messages still held back keep the line visible until showHeldBack().
    if (m_heldBack.isEmpty())
        hideLine();
}

void RunSafeDialogs::hideLine()
{
    m_noticeLine.hide();
    m_noticeLine.clear();
}
