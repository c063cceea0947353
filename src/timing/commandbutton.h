#pragma once

#include <QColor>
#include <QPushButton>

class QAction;

// A race command button: acts on mouse press (any button) and on Space or Enter, through its
// short-cut action, whose enabled state it shares; its face takes a colour while enabled. The face is
// painted flat in exactly that colour, which the operator must read in sunlight.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    CommandButton(const QString& caption, const QColor& captionColour, QAction* command,
                  QWidget* parent = nullptr);

    // The short-cut action the button gives.
    QAction* command() const { return m_command; }
    // The face colour while enabled; an invalid colour keeps the normal button face.
    void setEnabledFace(const QColor& colour);

    static constexpr int FocusFrameWidth = 3;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFace();

    QAction* m_command;
    QColor m_captionColour;
    QColor m_enabledFace;
};
