#pragma once

#include "startlist.h"

#include <QObject>
#include <optional>

class OperatorDialogs;
class ProtocolTable;
class QAbstractButton;
class QLabel;
class QLineEdit;
class StartNumberBox;

// The controls the start list fills and steps through.
struct RunnerEntryFields
{
    StartNumberBox* cbStartN;
    QLineEdit* eName;
    QLineEdit* eVerein;
    QLineEdit* eZeit;
    QAbstractButton* sb1m;
    QAbstractButton* sb1p;
    QLabel* LabelBase;
};

// Loading the start list and choosing its runners: by the step buttons, by the start number
// drop-down, or by the step after each run.
class StartListCommands : public QObject
{
    Q_OBJECT

public:
    StartListCommands(const RunnerEntryFields& fields, ProtocolTable& table, OperatorDialogs& dialogs,
                      QString folder, const QString& textKindName, QObject* parent = nullptr);

    const StartList& DataBase() const { return m_dataBase; }

    void bDBClick();
    // Moves to the runner at index and shows him (a step button adds its tag to the position).
    void sb1pClick(int index);
    // The step after a run, where sb1p is enabled.
    void stepForward() { sb1pClick(m_dataBase.position() + 1); }
    void ShowStartListEntry();

Q_SIGNALS:
    // A runner was chosen and is in the fields: his protocol row is to be selected, the audience
    // windows refreshed.
    void runnerChosen(const QString& startNumber);
    // A start list was read: its file and how many runners it holds.
    void startListLoaded(const QString& path, int runners);

private:
    // The open dialog: the text kind (TAB-separated) or a dBase file, from the program's folder.
    std::optional<QString> OpenDialogDatabase();
    void showPosition();

    RunnerEntryFields m_fields;
    ProtocolTable& m_table;
    OperatorDialogs& m_dialogs;
    QString m_folder;
    QString m_filters;
    StartList m_dataBase;
};
