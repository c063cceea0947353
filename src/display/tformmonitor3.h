#pragma once

#include "displaytexts.h"
#include "displaywindow.h"

class CaptionBand;
class Label3D;
class QTableWidget;

// Audience window 3: the title, the first ten rows of the protocol and a white band "Top 10".
class TFormMonitor3 : public DisplayWindow
{
    Q_OBJECT

public:
    explicit TFormMonitor3(const DisplayState& state);

    void PlaceDisplay() override;
    void LayoutDisplay() override;
    void refresh(const DisplayTexts::Window3& texts);

private:
    Label3D* LabelTitle;
    CaptionBand* PanelDate;
    QTableWidget* SortGrid1;
};
