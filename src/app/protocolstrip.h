#pragma once

#include <QWidget>

class QToolButton;

// The "Protokoll" strip above the grid with the protocol and export commands.
class ProtocolStrip : public QWidget
{
    Q_OBJECT

public:
    explicit ProtocolStrip(QWidget* parent = nullptr);

    QToolButton* const sbCLS;
    QToolButton* const sbLoad;
    QToolButton* const sbSave;
    QToolButton* const sbPrint;
    QToolButton* const bMon2;
    QToolButton* const sbWord;
    QToolButton* const sbExcel;
    QToolButton* const sbHTML;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* addButton(const QString& name, int icon, const QString& hint, const QRect& geometry);
};
