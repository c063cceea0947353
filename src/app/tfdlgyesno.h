#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small yes/no question: "Ja" is the only yes; "Nein", Esc and closing are no.
class TFDlgYesNo : public QDialog
{
    Q_OBJECT

public:
    explicit TFDlgYesNo(QWidget* parent = nullptr);

    // Shows the question modally, centred on the parent, with "Nein" focused.
    bool ask(const QString& question);
    QString question() const;

private:
    QLabel* m_question;
    QPushButton* m_yes;
    QPushButton* m_no;
};
