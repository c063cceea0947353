#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

// Keeps the main window within its screen: its minimum shrinks with a small screen or a large scale
// factor (down to what shows the fixed strips and a few protocol rows), and a window whose frame
// reaches past the screens once shown is brought back onto its screen.
class WindowFit : public QObject
{
    Q_OBJECT

public:
    WindowFit(QWidget* window, const QSize& designed, const QSize& least);

    // The frame the window system puts around the window; none before it is known.
    QMargins frame() const;
    // Sets the minimum for the window's screen.
    void fitMinimum();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int FramedAfter = 300; // ms
    void keepOnScreen();

    QWidget* m_window;
    QSize m_designed;
    QSize m_least;
};
