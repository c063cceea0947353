#pragma once

#include <QComboBox>

// A narrow drop-down whose closed box shows its whole entry, or, where that is too wide, the entry cut
// in the middle ("1=(1920,0)…(3840,1080)"), the whole text then in its tool tip. The open list shows
// every entry whole.
class ElidingComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The text the closed box shows.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showWholeTextAsToolTip();
    int textWidth() const;
};
