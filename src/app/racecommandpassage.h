#pragma once

#include <QList>
#include <QObject>

class CommandButton;
class QAction;
class QWindow;

// The race commands act whatever is open: a popup (the start number list, a menu) takes every key and
// its first outside click only closes it, and a dialog or question takes the keys and holds back the
// clicks on the window behind, so a run would start or stop late or not at all. While one is open, a
// race command's key or a press on its button gives the command at once: popups close, a dialog stays.
class RaceCommandPassage : public QObject
{
    Q_OBJECT

public:
    // Watches the application's events from now on for the buttons' commands.
    explicit RaceCommandPassage(QList<CommandButton*> buttons, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The enabled command the event gives, if any.
    QAction* commandOf(QObject* watched, QEvent* event) const;
    QAction* commandPressed(QObject* watched, const QPoint& global) const;
    static QWindow* windowOf(QObject* receiver);

    QList<CommandButton*> m_buttons;
};
