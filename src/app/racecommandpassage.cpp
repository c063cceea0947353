#include "racecommandpassage.h"

#include "timing/commandbutton.h"
#include "ui/dialogrun.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

RaceCommandPassage::RaceCommandPassage(QList<CommandButton*> buttons, QObject* parent)
    : QObject(parent)
    , m_buttons(std::move(buttons))
{
    // Installed after the dialogs' guard, this filter sees the events before it holds them back.
    DialogRun::guardInput();
    qApp->installEventFilter(this);
}

bool RaceCommandPassage::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the program passes here, the clock's frames too: only a key or a press may matter.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    const bool somethingOpen =
        QApplication::activePopupWidget() || DialogRun::openDialog() || QApplication::activeModalWidget();
    if (!somethingOpen)
        return QObject::eventFilter(watched, event);
    QAction* command = commandOf(watched, event);
    if (!command)
        return QObject::eventFilter(watched, event);
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    command->trigger();
    return true;
}

QAction* RaceCommandPassage::commandOf(QObject* watched, QEvent* event) const
{
    if (event->type() == QEvent::KeyPress) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const CommandButton* button : m_buttons) {
            if (button->command()->isEnabled() && button->command()->shortcuts().contains(pressed))
                return button->command();
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        return commandPressed(watched, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return nullptr;
}

QAction* RaceCommandPassage::commandPressed(QObject* watched, const QPoint& global) const
{
    // A popup gets every press, also those outside it; a press on the popup is its own.
    const QWidget* popup = QApplication::activePopupWidget();
    if (popup && popup->rect().contains(popup->mapFromGlobal(global)))
        return nullptr;
    for (const CommandButton* button : m_buttons) {
        // Without a popup, only a press the button's window got: a dialog may lie above the button.
        if (!popup && windowOf(watched) != button->window()->windowHandle())
            continue;
        if (button->command()->isEnabled() && button->isVisible() &&
            button->rect().contains(button->mapFromGlobal(global)))
            return button->command();
    }
    return nullptr;
}

QWindow* RaceCommandPassage::windowOf(QObject* receiver)
{
    if (receiver->isWindowType())
        return static_cast<QWindow*>(receiver);
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver)->window()->windowHandle();
    return nullptr;
}
