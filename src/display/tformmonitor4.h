#pragma once

#include "displaywindow.h"

class CaptionBand;
class Label3D;
class QLabel;

// Audience window 4, "Live-Seite": for the minutes before the start, the live page's QR code over most
// of the screen with its address under it, so the crowd scans it from afar. While the page is off a
// text says so instead.
class TFormMonitor4 : public DisplayWindow
{
    Q_OBJECT

public:
    explicit TFormMonitor4(const DisplayState& state);

    void PlaceDisplay() override;
    void LayoutDisplay() override;
    void refresh(const QString& title);
    // The page's address; empty while it is off.
    void showLiveAddress(const QString& address);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLiveCode(const QRect& area);

    Label3D* LabelTitle;
    CaptionBand* PanelDate;
    QLabel* ImageLiveCode;
    QLabel* LabelLiveAddress;
    QLabel* LabelLiveOff;
    QString m_liveAddress;
};
