#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;
class StartListSheet;

// The modal questions and messages the main window asks; tests answer them in advance.
class OperatorDialogs
{
public:
    struct SaveChoice
    {
        QString path;
        int kindIndex; // 1-based
    };

    virtual ~OperatorDialogs() = default;

    virtual bool askYesNo(const QString& question) = 0;
    virtual std::optional<SaveChoice> askSaveFile(const QString& folder, const QString& fileName,
                                                  const QStringList& kindFilters, int kindIndex) = 0;
    // filter: Qt's form, several separated by ";;"; defaultSuffix is added to a name typed without one.
    virtual std::optional<QString> askOpenFile(const QString& folder, const QString& filter,
                                               const QString& defaultSuffix = QString()) = 0;
    virtual void showInformation(const QString& text) = 0;
    virtual void showError(const QString& text) = 0;
    // One of the items, with preselected chosen at first; nothing when the user cancels.
    virtual std::optional<int> askChoice(const QString& title, const QString& text, const QStringList& items,
                                         int preselected) = 0;
    // The system's print dialog: false when the user cancels.
    virtual bool askPrinter(QPrinter& printer) = 0;
    // "Startliste prüfen": how many runners were read and every row with a problem; true takes the list.
    virtual bool askTakeStartList(const StartListSheet& sheet) = 0;
};
