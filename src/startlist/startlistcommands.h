#pragma once

#include "startlistsheet.h"

#include <QObject>
#include <functional>
#include <optional>

class OperatorDialogs;
class QAbstractButton;
class QLabel;
class StartNumberBox;

// The controls that show the start list and step through it.
struct StartListControls
{
    StartNumberBox* cbStartN;
    QAbstractButton* sb1m;
    QAbstractButton* sb1p;
    QLabel* LabelBase;
};

// The start list's controls: the open dialog, the step buttons and the start number drop-down ask the
// race to load the list or move to a runner; show() shows the list as the race holds it. A list with a
// problem row is taken only when the operator has checked it.
class StartListCommands : public QObject
{
    Q_OBJECT

public:
    struct Race
    {
        // The file read, or nothing when the race has told why it can't be.
        std::function<std::optional<StartListSheet>(const QString& path)> read;
        std::function<void(const QString& path, const StartListSheet& sheet)> take;
        std::function<void(int index)> stepTo;
        std::function<void(const QString& number)> takeNumber;
    };

    StartListCommands(const StartListControls& controls, Race race, OperatorDialogs& dialogs, QString folder,
                      const QString& textKindName, QObject* parent = nullptr);

    void bDBClick();
    // The list's position (a step button adds its tag to it), and with newList its drop-down entries.
    void show(const StartList& list, bool newList);

private:
    // The open dialog: the spreadsheets' kinds first, then the text kind (TAB-separated), a dBase file and
    // every file, from the program's folder.
    std::optional<QString> OpenDialogDatabase();

    StartListControls m_controls;
    Race m_race;
    OperatorDialogs& m_dialogs;
    QString m_folder;
    QString m_filters;
    int m_position = -1;
};
