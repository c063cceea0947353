#pragma once

#include "ui/operatordialogs.h"

#include <QList>
#include <functional>

class QLabel;

// The main window's dialogs with the messages held back while a run is on: a modal box would take the
// keys and clicks that stop the run. Meanwhile the notice line shows them, in red and without taking
// the focus; they come as messages once the clock rests. Questions and file dialogs go through at once:
// the operator asked for them.
class RunSafeDialogs final : public OperatorDialogs
{
public:
    RunSafeDialogs(OperatorDialogs& dialogs, QLabel& noticeLine, std::function<bool()> runIsOn);

    bool askYesNo(const QString& question) override;
    std::optional<SaveChoice> askSaveFile(const QString& folder, const QString& fileName,
                                          const QStringList& kindFilters, int kindIndex) override;
    std::optional<QString> askOpenFile(const QString& folder, const QString& filter,
                                       const QString& defaultSuffix) override;
    std::optional<int> askChoice(const QString& title, const QString& text, const QStringList& items,
                                 int preselected) override;
    void showInformation(const QString& text) override;
    void showError(const QString& text) override;
    bool askPrinter(QPrinter& printer) override;
    bool askTakeStartList(const StartListSheet& sheet) override;

    // The clock rests: the messages held back are shown; the notice line keeps only a notice.
    void showHeldBack();
    // A notice that asks nothing: the line shows it until clearNotice().
    void showNotice(const QString& text);
    void clearNotice();

private:
    struct Message
    {
        bool error;
        QString text;
    };

    void show(const Message& message);
    void showLine(const QString& text);
    void hideLine();

    OperatorDialogs& m_dialogs;
    QLabel& m_noticeLine;
    std::function<bool()> m_runIsOn;
    QList<Message> m_heldBack;
    QString m_notice;
};
