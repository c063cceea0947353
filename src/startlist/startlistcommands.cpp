/*
 * Turns the start list controls' clicks and typed numbers into calls on the race's callbacks, and
 * shows the list back. bDBClick reads the chosen file through the race and hands it to the race to
 * take. show() records the position the step buttons step from, so it must run before they are
 * used.
 */
#include "startlistcommands.h"

#include "startnumberbox.h"
#include "ui/operatordialogs.h"

#include <QAbstractButton>
#include <QLabel>

StartListCommands::StartListCommands(const StartListControls& controls, Race race, OperatorDialogs& dialogs,
                                     QString folder, const QString& textKindName, QObject* parent)
    : QObject(parent)
    , m_controls(controls)
    , m_race(std::move(race))
    , m_dialogs(dialogs)
    , m_folder(std::move(folder))
    , m_filters(QStringLiteral("Startlisten (*.txt *.csv *.xlsx *.ods);;") + textKindName +
                QStringLiteral(" (Tabstopp-getrennt) (*.txt);;dBase file (*.dbf);;Alle Dateien (*)"))
{
    // Steps one from the position show() last recorded: from position 4, back asks for 3 and
    // forward asks for 5.
    connect(m_controls.sb1m, &QAbstractButton::clicked, this, [this] { m_race.stepTo(m_position - 1); });
    connect(m_controls.sb1p, &QAbstractButton::clicked, this, [this] { m_race.stepTo(m_position + 1); });
    connect(m_controls.cbStartN, &StartNumberBox::entryChosen, this,
            [this](int index) { m_race.stepTo(index); });
    connect(m_controls.cbStartN, &StartNumberBox::numberTyped, this,
            [this](const QString& number) { m_race.takeNumber(number); });
}

void StartListCommands::bDBClick()
{
    const auto path = OpenDialogDatabase();
    if (!path)
        return;
    const std::optional<StartListSheet> sheet = m_race.read(*path);
    // A failed read takes nothing. A sheet without problems is taken at once; one with any problem
    // is taken only when askTakeStartList agrees.
    if (sheet && (sheet->problems().isEmpty() || m_dialogs.askTakeStartList(*sheet)))
        m_race.take(*path, *sheet);
}

std::optional<QString> StartListCommands::OpenDialogDatabase()
{
    return m_dialogs.askOpenFile(m_folder, m_filters, QStringLiteral("txt"));
}

void StartListCommands::show(const StartList& list, bool newList)
{
    m_position = list.position();
    m_controls.sb1m->setEnabled(list.canStepBack());
    m_controls.sb1p->setEnabled(list.canStepForward());
    // For the same list only the position text changes; the drop-down entries and the label's
    // enabled state stay as the last new list set them.
    if (!newList) {
        m_controls.LabelBase->setText(list.positionText());
        return;
    }
    m_controls.LabelBase->setEnabled(list.size() > 1);
    if (!list.isEmpty())
        m_controls.LabelBase->setText(list.positionText());
    m_controls.cbStartN->setStartNumbers(list.startNumbers());
}
