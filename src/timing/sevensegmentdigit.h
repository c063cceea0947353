#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// One seven-segment digit on a black ground; repaints only when its value or colour changes.
class SevenSegmentDigit : public QWidget
{
    Q_OBJECT

public:
    SevenSegmentDigit(int thickness, int gap, QWidget* parent = nullptr);

    int value() const { return m_value; }
    QColor colour() const { return m_colour; }
    void setValue(int value);
    void setColour(const QColor& colour);
    void setThickness(int thickness);
    // Times this digit has painted itself; the benchmark reads it.
    int paintCount() const { return m_paintCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The digit as shown now, black ground and segments.
    QPixmap face();
    void drawFace(QPainter& painter) const;

    int m_value = 0;
    QColor m_colour = Qt::white;
    int m_thickness;
    int m_gap;
    int m_paintCount = 0;
    // What names this digit's faces in the pixmap cache but the value; made again when any of it changes.
    QString m_faceKeyPrefix;
    qreal m_faceRatio = 1;
};
