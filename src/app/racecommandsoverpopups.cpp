#include "racecommandsoverpopups.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

RaceCommandsOverPopups::RaceCommandsOverPopups(QList<Command> commands, QObject* parent)
    : QObject(parent)
    , m_commands(std::move(commands))
{
    qApp->installEventFilter(this);
}

bool RaceCommandsOverPopups::eventFilter(QObject* watched, QEvent* event)
{
    if (!QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    QAction* command = commandOf(event);
    if (!command)
        return QObject::eventFilter(watched, event);
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    command->trigger();
    return true;
}

QAction* RaceCommandsOverPopups::commandOf(QEvent* event) const
{
    if (event->type() == QEvent::KeyPress) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const Command& command : m_commands) {
            if (command.action->isEnabled() && command.action->shortcuts().contains(pressed))
                return command.action;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QWidget* popup = QApplication::activePopupWidget();
        if (popup->rect().contains(popup->mapFromGlobal(global))) // a click on the popup is its own
            return nullptr;
        for (const Command& command : m_commands) {
            const QWidget* button = command.button;
            if (command.action->isEnabled() && button->isVisible() &&
                button->rect().contains(button->mapFromGlobal(global)))
                return command.action;
        }
    }
    return nullptr;
}
