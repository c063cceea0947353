/*
 * Lets the race commands through while a popup is open. An application-wide event filter matches
 * key presses against the shortcuts of the enabled commands, and mouse presses against the visible
 * buttons. On a match it closes every open popup and triggers the command.
 */
#include "racecommandsoverpopups.h"

#include "timing/commandbutton.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

RaceCommandsOverPopups::RaceCommandsOverPopups(QList<CommandButton*> buttons, QObject* parent)
    : QObject(parent)
    , m_buttons(std::move(buttons))
{
    qApp->installEventFilter(this);
}

bool RaceCommandsOverPopups::eventFilter(QObject* watched, QEvent* event)
{
    // Without a popup, every event goes on unchanged.
    if (!QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    QAction* command = commandOf(event);
    if (!command)
        return QObject::eventFilter(watched, event);
    // A loop, because closing one popup can leave another one active beneath it.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    command->trigger();
    // The event is swallowed, so the popup does not also take the key or close on the press.
    return true;
}

QAction* RaceCommandsOverPopups::commandOf(QEvent* event) const
{
    if (event->type() == QEvent::KeyPress) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const CommandButton* button : m_buttons) {
            if (button->command()->isEnabled() && button->command()->shortcuts().contains(pressed))
                return button->command();
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QWidget* popup = QApplication::activePopupWidget();
        if (popup->rect().contains(popup->mapFromGlobal(global))) // a click on the popup is its own
            return nullptr;
        // The first button in the list whose area holds the press gives the command.
        for (const CommandButton* button : m_buttons) {
            if (button->command()->isEnabled() && button->isVisible() &&
                button->rect().contains(button->mapFromGlobal(global)))
                return button->command();
        }
    }
    return nullptr;
}
