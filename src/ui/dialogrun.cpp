#include "dialogrun.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

QList<QPointer<QDialog>> DialogRun::s_open;
bool DialogRun::s_ending = false;

namespace {

// Ends a dialog's loop when the dialog is hidden (closed, done, or hidden by the program) or destroyed.
class DialogEnd : public QObject
{
public:
    DialogEnd(QDialog& dialog, QEventLoop& loop)
        : m_loop(loop)
    {
        dialog.installEventFilter(this);
        connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        // A spontaneous hide is the window system's (minimised): the dialog is still open.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};

} // namespace

int DialogRun::exec(QDialog& dialog)
{
    if (s_ending)
        return QDialog::Rejected;
    guardInput();
    // Above the audience windows, which stay on top of the main window: a dialog beneath one would
    // hold the operator's input back unseen.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setResult(0);
    QEventLoop loop;
    const QPointer<QDialog> running(&dialog);
    {
        const DialogEnd end(dialog, loop);
        s_open.append(running);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
        if (dialog.isVisible())
            loop.exec(QEventLoop::DialogExec);
    }
    s_open.removeAll(running);
    // The window behind takes the keys again.
    if (QDialog* outer = openDialog())
        outer->activateWindow();
    else if (running && running->parentWidget())
        running->parentWidget()->window()->activateWindow();
    return running ? running->result() : int(QDialog::Rejected);
}

void DialogRun::endAll()
{
    s_ending = true;
    for (const QPointer<QDialog>& dialog : std::as_const(s_open)) {
        if (dialog)
            dialog->reject();
    }
}

QDialog* DialogRun::openDialog()
{
    s_open.removeAll(nullptr);
    return s_open.isEmpty() ? nullptr : s_open.last().data();
}

void DialogRun::guardInput()
{
    static DialogRun* guard = nullptr;
    if (guard)
        return;
    guard = new DialogRun;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
}

bool DialogRun::eventFilter(QObject* watched, QEvent* event)
{
    if (s_open.isEmpty())
        return false;
    // Every event of the program passes here, the clock's frames too: only input, a window's
    // activation and the window system's close concern the windows behind the dialog.
    const QEvent::Type type = event->type();
    const bool activation = type == QEvent::WindowActivate;
    const bool closing = type == QEvent::Close && event->spontaneous();
    if (!activation && !closing && !isHeldBack(type))
        return false;
    QDialog* dialog = openDialog();
    if (!dialog || isInside(watched, dialog))
        return false;
    if (activation) {
        // A click on a window behind gives it the keys: they go back to the dialog.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, dialog, [dialog] { dialog->activateWindow(); });
        return false;
    }
    // A close of a window behind is refused; accepting the override keeps a window behind from giving
    // its short-cuts.
    if (closing)
        event->ignore();
    else if (type == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

bool DialogRun::isHeldBack(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool DialogRun::isInside(QObject* receiver, const QWidget* dialog)
{
    QWidget* widget = nullptr;
    if (receiver->isWidgetType()) {
        widget = static_cast<QWidget*>(receiver);
    } else if (receiver->isWindowType()) {
        widget = widgetOf(static_cast<QWindow*>(receiver));
        // A window of no widget (a native dialog's) is none of the program's windows behind.
        if (!widget)
            return true;
    } else {
        return true; // not a window's event: actions, timers, sockets
    }
    // Only the dialog can have opened a popup (a completer's, a drop-down's) meanwhile.
    if (widget->window()->windowType() == Qt::Popup)
        return true;
    for (; widget; widget = widget->parentWidget()) {
        if (widget == dialog)
            return true;
    }
    return false;
}

QWidget* DialogRun::widgetOf(const QWindow* window)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}
