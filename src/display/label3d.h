#pragma once

#include <QColor>
#include <QWidget>

// A one-line title on a coloured band: the text in red shifted up-left and down-right by the
// shadow size, then in its own colour on top; without the 3D effect only the text.
class Label3D : public QWidget
{
    Q_OBJECT

public:
    explicit Label3D(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColours(const QColor& background, const QColor& text);
    void setShadowSize(int pixels);
    void setThreeD(bool on);
    void setAlignment(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_background = QColor(64, 64, 64);
    QColor m_textColour = Qt::white;
    int m_shadow = 1;
    bool m_threeD = true;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
