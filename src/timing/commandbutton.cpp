/*
 * A push button that triggers its QAction itself: on a mouse press, or on Space, Return or Enter
 * without auto-repeat, rather than on release. Its enabled state follows the action's
 * enabledChanged. Each enabled change rebuilds the palette, which paintEvent draws itself as a
 * plain bevel, a flat face, a centred caption and a thick focus frame.
 */
#include "commandbutton.h"

#include "ui/widgetstyle.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <qdrawutil.h>

CommandButton::CommandButton(const QString& caption, const QColor& captionColour, QAction* command,
                             QWidget* parent)
    : QPushButton(caption, parent)
    , m_command(command)
    , m_captionColour(captionColour)
{
    setFont(pixelFont(QStringLiteral("Arial"), 24, true));
    setCursor(Qt::PointingHandCursor);
    // With autoDefault off, focus does not make this button a dialog's default button.
    setAutoDefault(false);
    setEnabled(command->isEnabled());
    connect(command, &QAction::enabledChanged, this, &QWidget::setEnabled);
    applyFace();
}

void CommandButton::setEnabledFace(const QColor& colour)
{
    m_enabledFace = colour;
    applyFace();
}

void CommandButton::mousePressEvent(QMouseEvent* event)
{
    // The command happens when the button goes down, not on release.
    event->accept();
    m_command->trigger();
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The release is swallowed too, so the base class handles neither half of a click.
    event->accept();
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key would otherwise repeat the race command.
        if (!event->isAutoRepeat())
            m_command->trigger();
        event->accept();
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}

void CommandButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        applyFace();
    QPushButton::changeEvent(event);
}

void CommandButton::applyFace()
{
    // The palette starts from the application's each time, so a disabled button loses both the
    // face and the caption colour.
    QPalette face = QApplication::palette(this);
    if (isEnabled() && m_enabledFace.isValid()) {
        face.setColor(QPalette::Button, m_enabledFace);
        face.setColor(QPalette::ButtonText, m_captionColour);
    } else if (isEnabled()) {
        face.setColor(QPalette::ButtonText, m_captionColour);
    }
    setPalette(face);
}

void CommandButton::paintEvent(QPaintEvent* /*event*/)
{
    // The style's gradient would lighten the face, so the bevel, face and caption are drawn here.
    QPainter painter(this);
    // The Active group is used, so the face keeps its colour while the window is inactive.
    const QBrush face(palette().color(QPalette::Active, QPalette::Button));
    qDrawWinButton(&painter, rect(), palette(), isDown(), &face);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        // Enter gives the focused command: its frame must be seen at a glance, in the caption's colour.
        painter.setPen(QPen(palette().color(QPalette::ButtonText), FocusFrameWidth, Qt::SolidLine,
                            Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // Example: with a width of 3 the inset is 4 + 1 = 5, so the 3 px line lies about 4 to 6 px
        // inside the edge; the extra -1 allows for drawRect's extra pixel.
        const int inset = 4 + FocusFrameWidth / 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}
