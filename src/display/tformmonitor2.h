#pragma once

#include "displaytexts.h"
#include "displaywindow.h"
#include "timing/digitrowstate.h"

#include <array>
#include <functional>
#include <memory>

class DigitRowView;
class Label3D;
class Logo;
class QLabel;

// Audience window 2: the title, the running clock in large digits with the current runner under it,
// the best runner with the best time, and a white logo band.
class TFormMonitor2 : public DisplayWindow
{
    Q_OBJECT

public:
    // applyCountdownColour is the main window's: it colours and shows the armed countdown here too.
    TFormMonitor2(const DisplayState& state, std::function<bool()> countdownArmed,
                  std::function<void()> applyCountdownColour);
    ~TFormMonitor2() override;

    void PlaceDisplay() override;
    void LayoutDisplay() override;
    void refresh(const DisplayTexts::Window2& texts);
    void showUpper(const DigitRowState& state, const QColor& lit);
    // The live page's address as a QR code in the right corner of the logo band; empty hides it.
    void showLiveAddress(const QString& address);
    double DisplayScale() const { return m_displayScale; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* addTimerLabel(const QString& name, const QString& text, const QColor& colour);
    void placeLiveCode(int band);

    Label3D* LabelTitle;
    QWidget* Panel1;
    Label3D* LabelBest;
    QWidget* PanelTimer;
    QWidget* PanelDate;
    Logo* Image1;
    QLabel* NameCurrent;
    QLabel* ImageLiveCode;
    QString m_liveAddress;
    std::array<QWidget*, 11> m_timerElements{}; // in the order of the reference layout
    std::unique_ptr<DigitRowView> m_digits;
    std::function<bool()> m_countdownArmed;
    std::function<void()> m_applyCountdownColour;
    double m_displayScale = 1;
    bool m_placing = false;
};
