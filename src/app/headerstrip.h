#pragma once

#include <QWidget>

class LiveCodeButton;
class QLabel;
class QToolButton;

// The sky-blue strip at the top: settings, info and help buttons, the wordmark, the live page's code,
// date and clock.
class HeaderStrip : public QWidget
{
    Q_OBJECT

public:
    explicit HeaderStrip(QWidget* parent = nullptr);

    QToolButton* const bCFG;
    QToolButton* const bInfo;
    QToolButton* const bHelp;
    LiveCodeButton* const bLive;
    QLabel* const PanelDate;

Q_SIGNALS:
    // A click on a coloured label of the wordmark.
    void wordmarkClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& glyph, const QString& hint, int x, int width);
    void addWordmark();
};
