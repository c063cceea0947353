#pragma once

#include <QDialog>

class QListWidget;

// A list to choose one item from, with "OK" and "Abbrechen"; a double click chooses too.
class ChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    ChoiceDialog(QWidget* parent, const QString& title, const QString& text, const QStringList& items,
                 int preselected);

    int chosen() const;

private:
    QListWidget* m_list;
};
