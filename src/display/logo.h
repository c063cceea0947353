#pragma once

#include <QWidget>

// The Quendrel logo, drawn from the top-left corner of its box, scaled with its aspect ratio kept.
class Logo : public QWidget
{
    Q_OBJECT

public:
    explicit Logo(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
