#pragma once

#include "app/tformmain.h"
#include "platform/fakelineports.h"
#include "platform/steadyticksource.h"
#include "scripteddialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <memory>

// The main window of a child program a test kills: "ROOT BOOTIDFILE" name the test's folders and boot
// id file; the machine's tick, no ports, dialogs answered in advance.
class ChildWindow
{
public:
    SteadyTickSource ticks;
    FakeLinePorts ports;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFormMain> form;

    // False when the arguments are not the two expected (a third may follow, the child's own).
    bool start(const QStringList& args)
    {
        if (args.size() < 3)
            return false;
        const QString& root = args[1];
        const ProgramFiles files{root + QStringLiteral("/program"), QStringLiteral("quendrel"),
                                 root + QStringLiteral("/data"),
                                 root + QStringLiteral("/config/quendrel.ini")};
        form = std::make_unique<TFormMain>(ProgramEnvironment{ticks, files, ports, &dialogs, args[2]});
        return true;
    }
    void enterRunner(const QString& number, const QString& name)
    {
        form->findChild<QComboBox*>(QStringLiteral("cbStartN"))->setCurrentText(number);
        form->findChild<QLineEdit*>(QStringLiteral("eName"))->setText(name);
        form->findChild<QLineEdit*>(QStringLiteral("eVerein"))->setText(QStringLiteral("Lofer"));
        form->findChild<QLineEdit*>(QStringLiteral("eZeit"))->setText(QStringLiteral("45,00"));
    }
    // The operator types another runner's name and club while the run is on, and leaves the fields.
    void typeRunnerDuringTheRun(const QString& number, const QString& name, const QString& club)
    {
        auto* startNumber = form->findChild<QComboBox*>(QStringLiteral("cbStartN"))->lineEdit();
        auto* eName = form->findChild<QLineEdit*>(QStringLiteral("eName"));
        auto* eVerein = form->findChild<QLineEdit*>(QStringLiteral("eVerein"));
        startNumber->setText(number);
        Q_EMIT startNumber->editingFinished();
        eName->setText(name);
        Q_EMIT eName->editingFinished();
        eVerein->setText(club);
        Q_EMIT eVerein->editingFinished();
    }
};
