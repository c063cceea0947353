#pragma once

#include <QDialog>

class StartListSheet;

// "Startliste prüfen": how many runners a start list file gave and every row with a problem, with its line
// and text; "Übernehmen" takes the list, "Abbrechen" leaves everything as it was.
class StartListCheckDialog : public QDialog
{
    Q_OBJECT

public:
    StartListCheckDialog(QWidget* parent, const StartListSheet& sheet);

    // "120 Läufer gelesen, 3 Zeilen mit Problemen:"
    static QString summary(const StartListSheet& sheet);
};
