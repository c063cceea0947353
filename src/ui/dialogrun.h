#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class QWindow;

// Runs the program's dialogs: modal to the operator's other work, not to the race. While one is open,
// input to the program's other windows is held back as a modal dialog holds it; a filter installed after
// guardInput() (the race commands' passage) sees every event first and may act on it. Qt's own modality
// can't be used: it drops a press on a window behind before any filter sees it.
class DialogRun : public QObject
{
    Q_OBJECT

public:
    // Shows the dialog above every window and returns its result once it is closed.
    static int exec(QDialog& dialog);
    // The innermost open dialog, or none.
    static QDialog* openDialog();
    // The program ends: every open dialog is closed unanswered (rejected), and a dialog asked for from
    // now on returns rejected at once.
    static void endAll();
    // Holds input back from now on; a filter installed later sees the events before it.
    static void guardInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogRun() = default;

    static bool isHeldBack(QEvent::Type type);
    // Whether the receiver of an event is the dialog, lies in it or is one of its popups or questions.
    static bool isInside(QObject* receiver, const QWidget* dialog);
    static QWidget* widgetOf(const QWindow* window);

    static QList<QPointer<QDialog>> s_open;
    static bool s_ending;
};
