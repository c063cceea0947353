#pragma once

#include "startlist/startlistsheet.h"
#include "ui/operatordialogs.h"

#include <QList>
#include <QStringList>
#include <functional>

// Dialogs answered in advance: every question and message is recorded, answers are taken in order.
class ScriptedDialogs final : public OperatorDialogs
{
public:
    QList<bool> yesNoAnswers;
    QList<std::optional<SaveChoice>> saveAnswers;
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<int>> choiceAnswers;
    // "Übernehmen" (true) or "Abbrechen" for each start list check.
    QList<bool> startListAnswers;
    // Sets the printer up as the user would in the print dialog; none: the user cancels.
    std::function<void(QPrinter&)> printerAnswer;

    QStringList questions;
    QStringList messages;
    QList<int> offeredKindIndexes;
    int printDialogs = 0;
    // Folder, filter and default suffix of each open dialog.
    QList<QStringList> offeredOpens;
    // The items of each choice offered, and the one chosen at first.
    QList<QPair<QStringList, int>> offeredChoices;
    // Each start list offered for a check.
    QList<StartListSheet> checkedStartLists;

    bool askYesNo(const QString& question) override
    {
        questions.append(question);
        return !yesNoAnswers.isEmpty() && yesNoAnswers.takeFirst();
    }
    std::optional<SaveChoice> askSaveFile(const QString&, const QString&, const QStringList&,
                                          int kindIndex) override
    {
        offeredKindIndexes.append(kindIndex);
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
    }
    std::optional<QString> askOpenFile(const QString& folder, const QString& filter,
                                       const QString& defaultSuffix) override
    {
        offeredOpens.append({folder, filter, defaultSuffix});
        return openAnswers.isEmpty() ? std::nullopt : openAnswers.takeFirst();
    }
    std::optional<int> askChoice(const QString&, const QString&, const QStringList& items,
                                 int preselected) override
    {
        offeredChoices.append({items, preselected});
        return choiceAnswers.isEmpty() ? std::nullopt : choiceAnswers.takeFirst();
    }
    bool askTakeStartList(const StartListSheet& sheet) override
    {
        checkedStartLists.append(sheet);
        return !startListAnswers.isEmpty() && startListAnswers.takeFirst();
    }
    void showInformation(const QString& text) override { messages.append(text); }
    void showError(const QString& text) override { messages.append(text); }
    bool askPrinter(QPrinter& printer) override
    {
        ++printDialogs;
        if (printerAnswer)
            printerAnswer(printer);
        return bool(printerAnswer);
    }
};
