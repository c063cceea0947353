#pragma once

#include <QList>
#include <QObject>

class CommandButton;
class QAction;

// The race commands act whatever popup is open (the start number list, a menu): a popup takes every key
// and its first outside click only closes it, so a run would start or stop late. While a popup is open,
// a race command's key or a press on its button closes the popup and gives the command at once.
class RaceCommandsOverPopups : public QObject
{
    Q_OBJECT

public:
    // Watches the application's events from now on for the buttons' commands.
    explicit RaceCommandsOverPopups(QList<CommandButton*> buttons, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The enabled command the event gives, if any.
    QAction* commandOf(QEvent* event) const;

    QList<CommandButton*> m_buttons;
};
