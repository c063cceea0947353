#pragma once

#include <QWidget>

// A round 16 × 16 indicator of a light barrier: red (locked) or green (armed).
class Led : public QWidget
{
    Q_OBJECT

public:
    explicit Led(QWidget* parent = nullptr);

    bool isGreen() const { return m_green; }
    void setGreen(bool green);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_green = false;
};
