#pragma once

#include <QLabel>

// A label that paints a text too long for its width in a smaller font instead of cutting it off, as
// the position "10000 von 10000" beside the step buttons; a text that fits gets the label's own font
// back. The font set from outside is the largest it uses.
class FittingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FittingLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fittingFont() const;

    QFont m_largestFont;
    bool m_fitting = false;
};
