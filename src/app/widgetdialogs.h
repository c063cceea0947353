/*
 * Declares the Qt-widget implementation of OperatorDialogs, which opens each question, file,
 * choice, printer or message dialog modally over the main window.
 */
#pragma once

#include "ui/operatordialogs.h"

#include <QMessageBox>

class TFDlgYesNo;

// The real dialogs: the yes/no dialog created once at start-up, file dialogs and message boxes.
class WidgetDialogs final : public OperatorDialogs
{
public:
    explicit WidgetDialogs(QWidget* mainWindow);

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

private:
    // Shared by showInformation and showError, which differ only in the icon.
    void showMessage(QMessageBox::Icon icon, const QString& text);

    // Parent of every dialog this class opens.
    QWidget* m_mainWindow;
    // Made once in the constructor and reused for each yes/no question.
    TFDlgYesNo* m_yesNo;
};
