#pragma once

#include "displaystate.h"

#include <QWidget>
#include <functional>

// An audience window: frameless, above all others, covering one monitor, no mouse pointer.
// Esc hides it while the display monitor is the first one.
class DisplayWindow : public QWidget
{
    Q_OBJECT

public:
    DisplayWindow(const QString& title, const DisplayState& state);

    virtual void PlaceDisplay() = 0;
    virtual void LayoutDisplay() = 0;
    // Sets the bounds to those of the display monitor.
    void coverDisplayMonitor();

protected:
    // Two monitors or more and a display monitor past the first.
    bool useSecondaryMonitor() const;
    void keyPressEvent(QKeyEvent* event) override;

    const DisplayState& m_state;
};

// A font of a point size for the audience windows (one point is 4/3 px at 96 pixels per inch).
QFont displayFont(const QString& family, int points, bool bold = true);
