#pragma once

#include "displaytexts.h"
#include "displaywindow.h"

class Label3D;
class Logo;
class QLabel;

// Audience window 1: black, with the current runner and time, the best runner and time and the title
// in a strip along the bottom.
class TFormMonitor1 : public DisplayWindow
{
    Q_OBJECT

public:
    explicit TFormMonitor1(const DisplayState& state);

    void PlaceDisplay() override;
    void LayoutDisplay() override;
    void refresh(const DisplayTexts::Window1& texts);
    // The running time, written on every clock tick.
    void setTimeCurrent(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* addBox(QWidget* parent, const QString& name, const QColor& background, const QColor& text,
                   Qt::Alignment alignment);
    // A box whose width follows its text while its right edge stays.
    void fitLeftward(QLabel* box, int right);

    Label3D* LabelTitle;
    QWidget* PanelBest;
    Logo* Image1;
    QLabel* NameBest;
    QLabel* TimeBest;
    QLabel* TimeCurrent;
    QLabel* NameCurrent;
    QSize m_laidOutSize;
};
